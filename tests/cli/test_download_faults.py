"""Every downloader against servers and disks that misbehave: each fault, with and without an
MD5 in the final address, ends either with the exact served file and 1003, or with 1004 and
no file that looks finished. None may hang, crash or send an empty or inverted range."""
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import cli_harness
from cli_harness import CliDir, FakeProgram, Scenario, parse_events, wine, winpath

sys.path.insert(0, os.path.join(cli_harness.ROOT, 'tools'))
from download_service import DownloadService, program_bytes  # noqa: E402

MIB = 1024 * 1024
SIZE = 21 * MIB  # two segments for the segmented downloader
TYPES = (1, 2, 3)
OK, FAIL, EITHER = 'ok', 'fail', 'either'
FAKE = None  # the fake package, used to hold a file locked

# name, service faults, expected outcome per downloader type (1 single, 2 WinHTTP, 3 ranges)
FAULTS = [
    ('range ignored', dict(ignore_range=True), {1: OK, 2: OK, 3: OK}),
    ('range ignored after a drop', dict(ignore_range=True, drop_after=SIZE // 2),
     {1: OK, 2: FAIL, 3: OK}),
    ('wrong content-range after a drop', dict(wrong_range=True, drop_after=SIZE // 2),
     {1: OK, 2: FAIL, 3: FAIL}),
    ('body short of its length, then close', dict(cut_at=SIZE - 1000),
     {1: FAIL, 2: FAIL, 3: FAIL}),
    ('more bytes than announced', dict(extra_bytes=65536), {1: OK, 2: OK, 3: OK}),
    ('no length, then close', dict(no_length=True), {1: FAIL, 2: OK, 3: FAIL}),
    ('stall for 40 s', dict(stall_after=SIZE // 3, stall_seconds=40), {1: OK, 2: FAIL, 3: OK}),
    ('redirect loop', dict(loop=True), {1: FAIL, 2: FAIL, 3: FAIL}),
    ('16 KiB header value', dict(header_size=16 * 1024), {1: OK, 2: OK, 3: OK}),
    ('1 MiB header value', dict(header_size=MIB), {1: EITHER, 2: EITHER, 3: EITHER}),
    ('disk full', dict(disk_full=True), {1: FAIL, 2: FAIL, 3: FAIL}),
    ('locked target', dict(locked=True), {1: FAIL, 2: FAIL, 3: FAIL}),
]


# What a failed download may leave for the next attempt or run to continue.
RESUME_FILES = {'__Package_quillmoss.exe' + s for s in ('.part', '_0', '_1', '.resume')}
CURL_MD5_FAILED = 'curl文件md5校验失败'
CURL_NO_MD5 = 'curl获取url-md5失败'
START = (1001, '1', '')
# The header-only requests of the resolution meet a reset or no answer at all (the no-data
# limit shortened to 2 s). A final address comes only from a request that succeeded: an
# attempt that resolves none fails and the next one resolves again (before, the configured
# address, a redirector, was kept as the final address and the MD5 was never checked; and an
# unanswered request held the download for ever).
# name, downloader type, service faults, MD5 mode, events without progress
RESOLUTION_FAULTS = [
    ('first two header requests reset', 1, dict(head_reset=2), 'real',
     [START, (1003, '0', 'LibCurl')]),
    ('first two header requests reset, wrong MD5', 1, dict(head_reset=2), 'wrong',
     [START, (1006, '0', CURL_MD5_FAILED), (1005, '0', 'LibCurl'), START,
      (1006, '0', CURL_MD5_FAILED), (1004, '0', 'LibCurl')]),
    ('first two header requests reset, no MD5 segment', 1, dict(head_reset=2), 'none',
     [START, (1006, '0', CURL_NO_MD5), (1003, '0', 'LibCurl')]),
    ('first header request reset', 3, dict(head_reset=1), 'wrong',
     [START, (1004, '0', 'LibCurl')]),
    ('first two header requests unanswered', 1,
     dict(head_stall=2, head_stall_seconds=600), 'real', [START, (1003, '0', 'LibCurl')]),
    ('first header request unanswered', 3, dict(head_stall=1, head_stall_seconds=600), 'real',
     [START, (1004, '0', 'LibCurl')]),
]


def payload(size, seed):
    return program_bytes(size, seed)


class DownloadFaultTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.environ['TALLOWMERE_SLEEP_DIVISOR'] = '20'  # retry pauses of milliseconds
        cls.service = DownloadService().start()
        cls.cli = CliDir()
        cls.data = payload(SIZE, 11)
        cls.small = tempfile.mkdtemp(prefix='dl-full-')
        # A drive with less room than the package: a tmpfs of 8 MiB.
        proc = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=8m', 'tmpfs', cls.small],
                              capture_output=True)
        if proc.returncode != 0:
            raise RuntimeError('cannot mount a small tmpfs: %r' % proc.stderr)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(['umount', cls.small])
        shutil.rmtree(cls.small, ignore_errors=True)
        cls.service.stop()
        cls.cli.close()

    def run_case(self, name, faults, dl_type, md5_mode):
        """Runs one download; returns a list of problems (empty when the row holds)."""
        fid = '%s-%d-%s' % (name.replace(' ', '_'), dl_type, md5_mode)
        options = {k: v for k, v in faults.items() if k not in ('loop', 'disk_full', 'locked')}
        options.setdefault('drop_times', 1)
        self.service.add(fid, name=fid + '.exe', data=self.data, md5_mode=md5_mode, **options)
        url = self.service.url(fid)
        if faults.get('loop'):
            url = 'http://127.0.0.1:%d/loop/%s' % (self.service.port, fid)
        if faults.get('disk_full'):
            work = tempfile.mkdtemp(prefix=fid + '-', dir=self.small)
        else:
            work = tempfile.mkdtemp(prefix='dl-fault-')
        target = os.path.join(work, '__Package_quillmoss.exe')
        locker = None
        try:
            if faults.get('locked'):
                with open(target, 'wb') as f:
                    f.write(b'held by another program')
                holder = FakeProgram(FAKE, os.path.join(work, 'holder'), 'holder.exe',
                                     Scenario().lock(winpath(target), 60000))
                locker = subprocess.Popen([cli_harness.WINE_RUN, holder.path],
                                          stdout=subprocess.PIPE)
                if locker.stdout.readline().strip() != b'locked':
                    return ['the target could not be locked']
            began = time.monotonic()
            code, out, err = self.cli.run('download', '--type', str(dl_type), url,
                                          winpath(target))
            seconds = time.monotonic() - began
            events = parse_events(out)
            return self.check(faults, dl_type, md5_mode, events, work, target, seconds)
        finally:
            if locker:
                locker.kill()
                locker.wait()
            shutil.rmtree(work, ignore_errors=True)

    def check(self, faults, dl_type, md5_mode, events, work, target, seconds):
        problems = []
        finals = [e for e in events if e[0] in (1003, 1004)]
        if len(finals) != 1 or events[-1] != finals[0]:
            return ['not exactly one final event, last: %r' % (events[-3:],)]
        outcome = OK if finals[0][0] == 1003 else FAIL
        left = sorted(f for f in os.listdir(work) if f != 'holder')
        kept = sorted(set(left) - RESUME_FILES)  # what is not a part file or its record
        if outcome == OK:
            with open(target, 'rb') as f:
                if hashlib.md5(f.read()).digest() != hashlib.md5(self.data).digest():
                    problems.append('1003 with a file that is not the served file')
            if left != ['__Package_quillmoss.exe']:
                problems.append('left beside the package: %r' % left)
            if (md5_mode == 'none') != any(e[0] == 1006 for e in events):
                problems.append('checksum notice 1006 wrong: %r' % events)
        elif faults.get('locked'):
            with open(target, 'rb') as f:
                if f.read() != b'held by another program':
                    problems.append('the locked file was changed')
            if kept != ['__Package_quillmoss.exe']:
                problems.append('left: %r' % left)
        elif kept:
            problems.append('1004 but files are left: %r' % left)
        if faults.get('disk_full'):
            if finals[0][1] != '-993':
                problems.append('a full disk ended with %r' % (finals[0],))
            if left:
                problems.append('a full disk left %r' % left)
        return problems, outcome, seconds

    def test_fault_matrix(self):
        cases = [(name, faults, expected, t, mode) for name, faults, expected in FAULTS
                 for t in TYPES for mode in ('real', 'none')]
        with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
            futures = [pool.submit(self.run_case, name, faults, t, mode)
                       for name, faults, expected, t, mode in cases]
            results = [f.result() for f in futures]
        table = []
        failures = []
        for (name, faults, expected, t, mode), result in zip(cases, results):
            if isinstance(result, list):
                problems, outcome, seconds = result, '?', 0
            else:
                problems, outcome, seconds = result
            want = expected[t]
            if want != EITHER and outcome != want:
                problems = problems + ['expected %s, got %s' % (want, outcome)]
            table.append('%-38s type %d md5 %-4s -> %-4s %5.1fs %s' % (
                name, t, mode, outcome, seconds, '; '.join(problems)))
            if problems:
                failures.append(table[-1])
        print('\n'.join(table))
        self.assertEqual(failures, [])
        self.assertEqual(self.service.bad_ranges, [])


    def test_resolution_faults(self):
        data = payload(2 * MIB, 12)
        failures = []
        for index, (name, dl_type, faults, md5_mode, expected) in enumerate(RESOLUTION_FAULTS):
            fid = 'resolution%d' % index
            self.service.add(fid, name=fid + '.exe', data=data, md5_mode=md5_mode, **faults)
            work = tempfile.mkdtemp(prefix='dl-resolution-')
            target = os.path.join(work, '__Package_quillmoss.exe')
            began = time.monotonic()
            try:
                code, out, err = self.cli.run('download', '--type', str(dl_type),
                                              self.service.url(fid), winpath(target),
                                              timeout=60, env={'TALLOWMERE_STALL_SECONDS': '2'})
            except subprocess.TimeoutExpired:
                failures.append('%s: still running after 60 s' % name)
                continue
            finally:
                seconds = time.monotonic() - began
            events = [e for e in parse_events(out) if e[0] != 1002]
            problems = []
            if events != expected:
                problems.append('events %r' % events)
            left = sorted(os.listdir(work))
            if expected[-1][0] != 1003:
                left = sorted(set(left) - RESUME_FILES)
            if expected[-1][0] == 1003:
                with open(target, 'rb') as f:
                    if f.read() != data:
                        problems.append('1003 with a file that is not the served file')
                if left != ['__Package_quillmoss.exe']:
                    problems.append('left: %r' % left)
            elif left:
                problems.append('1004 but files are left: %r' % left)
            shutil.rmtree(work, ignore_errors=True)
            print('%-50s type %d -> %5.1fs %s' % (name, dl_type, seconds, '; '.join(problems)))
            if problems:
                failures.append('%s: %s' % (name, '; '.join(problems)))
        self.assertEqual(failures, [])

if __name__ == '__main__':
    FAKE = os.path.abspath(sys.argv.pop(2))
    cli_harness.main()
