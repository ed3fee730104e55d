"""Download benchmarks; every figure is a ratio against a baseline measured in the same run.

1. 256 MiB from nginx on loopback to a verified file: our single-stream download (transfer
   and MD5 check) against curl.exe from the same libcurl build under the same Wine followed by
   the host's md5sum. Target: ours/baseline <= 1.15; our peak working set under 32 MiB.
   Three rounds, each printed; in every one, ours (verified) against curl.exe alone (transfer
   only, no checksum): <= 1.0, and the WinHTTP downloader (type 2, verified) against a bare
   WinHTTP read loop (1 MiB buffer, file kept open, no checksum): <= 1.1.
   The WinHTTP downloader against ours (type 1): <= 1.5.
2. 64 MiB at 8 MiB/s per connection: segmented against single-stream. Target: <= 0.6.
3. A transfer dropped at 50 % and resumed: bytes sent / file size. Target: <= 1.05.

usage: bench_download.py INSTALLER_CLI CURL_EXE WINHTTP_LOOP_EXE WORK_DIR
"""
import hashlib
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from download_service import DownloadService  # noqa: E402
from nginx_server import NginxServer  # noqa: E402
from fake_scenario import winpath  # noqa: E402
from bench_report import report  # noqa: E402

WINE_RUN = os.path.join(HERE, 'wine-run.sh')
MIB = 1024 * 1024


def timed(command):
    began = time.monotonic()
    proc = subprocess.run(command, capture_output=True, timeout=900)
    return time.monotonic() - began, proc


def best_of(runs, measure):
    return min(measure() for _ in range(runs))


def main():
    cli, curl_exe, loop_exe, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    results = []

    # 1. Throughput against curl.exe + md5sum.
    source = os.path.join(work, 'source-256.bin')
    if not os.path.exists(source) or os.path.getsize(source) != 256 * MIB or \
            open(source, 'rb').read(2) != b'MZ':
        with open(source, 'wb') as f:  # a package starts like a Windows program
            f.write(b'MZ' + os.urandom(MIB - 2))
            for _ in range(255):
                f.write(os.urandom(MIB))
    server = NginxServer(source)
    ours_target = os.path.join(work, 'ours.exe')
    base_target = os.path.join(work, 'base.exe')
    peak = [0]

    def ours(dl_type=1):
        for path in (ours_target,):
            if os.path.exists(path):
                os.remove(path)
        seconds, proc = timed([WINE_RUN, cli, 'download', '--type', str(dl_type),
                               '--peak-memory', server.url, winpath(ours_target)])
        out = proc.stdout.decode()
        assert proc.returncode == 0, out
        if dl_type == 1:
            peak[0] = int(out.rsplit('PeakWorkingSet=', 1)[1].split()[0])
        return seconds

    def curl_alone():
        if os.path.exists(base_target):
            os.remove(base_target)
        seconds, proc = timed([WINE_RUN, curl_exe, '-s', '-L', '-o', winpath(base_target),
                               server.url])
        assert proc.returncode == 0, proc.stderr
        return seconds

    def bare_winhttp():
        if os.path.exists(base_target):
            os.remove(base_target)
        seconds, proc = timed([WINE_RUN, loop_exe, server.url, winpath(base_target)])
        assert proc.returncode == 0, proc.returncode
        return seconds

    def baseline():
        if os.path.exists(base_target):
            os.remove(base_target)
        s1, p1 = timed([WINE_RUN, curl_exe, '-s', '-L', '-o', winpath(base_target), server.url])
        assert p1.returncode == 0, p1.stderr
        s2, p2 = timed(['md5sum', base_target])
        assert p2.stdout.split()[0].decode() == server.md5
        return s1 + s2

    rounds = []
    try:
        ours()  # warm the caches once
        t_base = best_of(3, baseline)
        # Three rounds, each measuring every contender once, one after the other: a ratio
        # compares runs made under the same conditions, and each round's is printed.
        for _ in range(3):
            rounds.append({'ours': ours(), 'curl': curl_alone(), 'win': ours(2),
                           'bare': bare_winhttp()})
    finally:
        server.stop()
    with open(ours_target, 'rb') as f:
        digest = hashlib.md5()
        for block in iter(lambda: f.read(MIB), b''):
            digest.update(block)
    assert digest.hexdigest() == server.md5
    t_ours = min(r['ours'] for r in rounds)
    ratio = t_ours / t_base
    results.append(('single-stream vs curl.exe+md5sum (256 MiB)', ratio, 1.15))
    print('throughput: ours %.1f MB/s, baseline %.1f MB/s, ratio %.3f' %
          (256 * MIB / t_ours / 1e6, 256 * MIB / t_base / 1e6, ratio))
    print('peak working set of our process: %.1f MiB (target < 32 MiB)' % (peak[0] / MIB))
    results.append(('peak working set MiB', peak[0] / MIB, 32))
    for i, r in enumerate(rounds, 1):
        print('round %d: ours (verified) %.1f MB/s, curl.exe alone %.1f MB/s, ratio %.3f; '
              'WinHTTP downloader %.1f MB/s, bare WinHTTP loop %.1f MB/s, ratio %.3f' %
              (i, 256 * MIB / r['ours'] / 1e6, 256 * MIB / r['curl'] / 1e6,
               r['ours'] / r['curl'], 256 * MIB / r['win'] / 1e6, 256 * MIB / r['bare'] / 1e6,
               r['win'] / r['bare']))
    # Every round must meet the targets: the worst of the three is the figure.
    results.append(('single-stream (verified) vs curl.exe alone, worst of 3',
                    max(r['ours'] / r['curl'] for r in rounds), 1.0))
    results.append(('WinHTTP downloader vs bare WinHTTP loop, worst of 3',
                    max(r['win'] / r['bare'] for r in rounds), 1.1))
    t_win = min(r['win'] for r in rounds)
    results.append(('WinHTTP downloader (type 2) vs single-stream', t_win / t_ours, 1.5))
    for path in (ours_target, base_target):
        os.remove(path)

    # 2 and 3: the scriptable service.
    service = DownloadService().start()
    try:
        data = b'MZ' + os.urandom(64 * MIB - 2)
        service.add('rate1', name='rate1.exe', data=data, rate=8 * MIB)
        service.add('rate3', name='rate3.exe', data=data, rate=8 * MIB)
        target = os.path.join(work, 'rate.exe')
        times = {}
        for dl_type in (1, 3):
            seconds, proc = timed([WINE_RUN, cli, 'download', '--type', str(dl_type),
                                   service.url('rate%d' % dl_type), winpath(target)])
            assert proc.returncode == 0, proc.stdout
            times[dl_type] = seconds
            os.remove(target)
        ratio = times[3] / times[1]
        print('rate-limited 64 MiB: single %.2f s, segmented %.2f s, ratio %.3f' %
              (times[1], times[3], ratio))
        results.append(('segmented vs single at 8 MiB/s per connection', ratio, 0.6))

        size = 64 * MIB
        service.add('drop', name='drop.exe', data=data, drop_after=size // 2)
        service.reset_stats()
        seconds, proc = timed([WINE_RUN, cli, 'download', '--type', '1', service.url('drop'),
                               winpath(target)])
        assert proc.returncode == 0, proc.stdout
        os.remove(target)
        ratio = service.body_bytes / size
        print('dropped at 50%%: %d bytes sent for %d, ratio %.4f' % (service.body_bytes, size, ratio))
        results.append(('bytes sent / size after a drop at 50 %', ratio, 1.05))
    finally:
        service.stop()

    return report(results)


if __name__ == '__main__':
    sys.exit(main())
