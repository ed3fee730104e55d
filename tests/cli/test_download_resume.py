"""Downloads that go on where an earlier run stopped, through `installer-cli.exe download`:
a run destroyed half way (--abort-after, as closing the installer does) leaves its part files
and their record; the next run continues them, asking with If-Range, when they hold bytes of
the same file, and starts over when they may not: never a file spliced from two."""
import hashlib
import os
import shutil
import sys
import tempfile
import unittest

import cli_harness
from cli_harness import CliDir, parse_events, winpath

sys.path.insert(0, os.path.join(cli_harness.ROOT, 'tools'))
from download_service import DownloadService, program_bytes  # noqa: E402

MIB = 1024 * 1024
SIZE = 24 * MIB    # two segments for the two ranges
RATE = 6 * MIB     # per connection
BIG = 64 * MIB     # the package whose bytes are counted
# What the service may still write into a connection its reader has closed: one block each.
IN_FLIGHT = 256 * 1024
TYPES = (1, 2, 3)
SOURCE = {1: 'LibCurl', 2: 'WinHttp', 3: 'LibCurl'}
PACKAGE = '__Package_quillmoss.exe'


class DownloadResumeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.environ.pop('TALLOWMERE_SLEEP_DIVISOR', None)
        cls.service = DownloadService().start()
        cls.cli = CliDir()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.cli.close()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='dl-resume-')
        self.target = os.path.join(self.work, PACKAGE)
        self.service.reset_stats()

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def serve(self, fid, seed, size=SIZE, rate=RATE, **options):
        return self.service.add(fid, name=fid + '.exe', data=program_bytes(size, seed),
                                rate=rate, **options)

    def cut(self, dl_type, fid, after_ms=1200):
        """A run destroyed after after_ms; the part files it leaves (name -> size)."""
        code, out, err = self.cli.run('download', '--type', str(dl_type), '--abort-after',
                                      str(after_ms), self.service.url(fid), winpath(self.target))
        self.assertEqual(code, 3, out)
        return {f: os.path.getsize(os.path.join(self.work, f)) for f in os.listdir(self.work)}

    def finish(self, dl_type, fid):
        code, out, err = self.cli.run('download', '--type', str(dl_type), self.service.url(fid),
                                      winpath(self.target))
        events = [e for e in parse_events(out) if e[0] not in (1002, 1006)]
        self.assertEqual(events[-1], (1003, '0', SOURCE[dl_type]), out)
        with open(self.target, 'rb') as f:
            data = f.read()
        self.assertEqual(os.listdir(self.work), [PACKAGE])  # no part file, no record
        os.remove(self.target)
        return data

    def ranged_gets(self, fid):
        return [g for g in self.service.gets(fid + '.exe') if g[2]]

    def test_a_download_cut_short_is_continued_by_the_next_run(self):
        for dl_type in TYPES:
            for md5_mode in ('real', 'none'):
                with self.subTest(type=dl_type, md5=md5_mode):
                    fid = 'cut-%d-%s' % (dl_type, md5_mode)
                    served = self.serve(fid, dl_type * 10 + len(md5_mode), size=BIG,
                                        rate=16 * MIB, md5_mode=md5_mode)
                    self.service.reset_stats()
                    left = self.cut(dl_type, fid, 1500)
                    self.assertIn(PACKAGE + '.resume', left)
                    held = sum(n for f, n in left.items() if not f.endswith('.resume'))
                    self.assertTrue(0 < held < BIG, left)
                    sent_before = self.service.body_bytes
                    self.service.reset_stats()
                    self.assertEqual(self.finish(dl_type, fid), served.data)
                    # what the first run wrote is not sent again (the first run's connections
                    # may still be counted here with what the service wrote into them late)
                    connections = 2 if dl_type == 3 else 1
                    self.assertLessEqual(self.service.body_bytes,
                                         BIG - held + connections * IN_FLIGHT)
                    self.assertLessEqual(sent_before + self.service.body_bytes, 1.02 * BIG)
                    # every continued request asks If-Range with the file's ETag
                    ranged = self.ranged_gets(fid)
                    self.assertTrue(ranged)
                    self.assertEqual(set(self.service.if_ranges) - {None}, {served.etag()})

    def test_a_file_changed_on_the_server_between_runs_is_never_spliced(self):
        # Same length, other bytes, a new ETag; without an MD5 segment the If-Range tells,
        # with one the final address (its MD5) does.
        for dl_type in TYPES:
            for md5_mode in ('none', 'real'):
                with self.subTest(type=dl_type, md5=md5_mode):
                    fid = 'changed-%d-%s' % (dl_type, md5_mode)
                    served = self.serve(fid, 100 + dl_type, md5_mode=md5_mode)
                    self.cut(dl_type, fid)
                    served.replace(program_bytes(SIZE, 200 + dl_type))
                    self.assertEqual(hashlib.md5(self.finish(dl_type, fid)).hexdigest(),
                                     served.md5)

    def test_parts_that_cannot_be_told_apart_are_not_continued(self):
        """No MD5 segment and no validator: the length alone does not say it is the same
        file. A part without its record, or with a damaged one, is never trusted."""
        def no_validators(fid):
            served = self.serve(fid, 300, md5_mode='none', validators=False)
            self.cut(dl_type, fid)
            served.replace(program_bytes(SIZE, 301))
            return served

        def without_record(fid):
            served = self.serve(fid, 302)
            self.cut(dl_type, fid)
            os.remove(self.target + '.resume')
            served.replace(program_bytes(SIZE, 303))  # (its MD5 would not tell: no record)
            return served

        def damaged_record(fid):
            served = self.serve(fid, 304, md5_mode='none')
            self.cut(dl_type, fid)
            with open(self.target + '.resume', 'r+b') as f:
                f.truncate(os.path.getsize(self.target + '.resume') - 3)
            return served

        for dl_type in TYPES:
            for name, prepare in (('no validators', no_validators),
                                  ('without record', without_record),
                                  ('damaged record', damaged_record)):
                with self.subTest(name, type=dl_type):
                    fid = '%s-%d' % (name.replace(' ', '-'), dl_type)
                    served = prepare(fid)
                    self.service.reset_stats()
                    self.assertEqual(self.finish(dl_type, fid), served.data)
                    self.assertEqual(self.ranged_gets(fid) if dl_type != 3 else
                                     [g for g in self.ranged_gets(fid)
                                      if not g[2].startswith('bytes=0-')
                                      and g[2] != 'bytes=%d-%d' % (SIZE // 2, SIZE - 1)], [])

    def test_parts_of_another_downloader_are_removed(self):
        fid = 'switch'
        served = self.serve(fid, 400)
        self.cut(3, fid)
        self.assertTrue(os.path.exists(self.target + '_0'))
        self.assertEqual(self.finish(1, fid), served.data)  # and nothing of type 3 is left


if __name__ == '__main__':
    cli_harness.main()
