"""Answers that are not the package, servers that ask the downloader to come back later, and a
disk that fills up, through `installer-cli.exe download` with every downloader. None of them is
worth a second request to the same address: a web page or a full disk ends the download at
once (1004 with its own value), and a 429 or 503 with Retry-After is asked again only after
the wait it names. Retry pauses run in real time here (no TALLOWMERE_SLEEP_DIVISOR)."""
import email.utils
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import cli_harness
from cli_harness import CliDir, parse_events, read_trace, winpath

sys.path.insert(0, os.path.join(cli_harness.ROOT, 'tools'))
from download_service import DownloadService, program_bytes  # noqa: E402

MIB = 1024 * 1024
TYPES = (1, 2, 3)
SOURCE = {1: 'LibCurl', 2: 'WinHttp', 3: 'LibCurl'}
START = (1001, '1', '')
NOT_PACKAGE = '-994'
DISK_FULL = '-993'
# A captive portal's sign-in page, large enough to pass for a package by its length.
PORTAL_PAGE = (b'<!DOCTYPE html><html><head><title>Sign in to Airport Wi-Fi</title></head><body>'
               + b'<p>Accept the terms to continue.</p>' * 70000 + b'</body></html>')


class DownloadAnswerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.environ.pop('TALLOWMERE_SLEEP_DIVISOR', None)
        cls.service = DownloadService().start()
        cls.cli = CliDir()
        cls.data = program_bytes(2 * MIB + 5, 21)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.cli.close()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='dl-answer-')
        self.log = os.path.join(self.work, 'trace.log')
        self.service.reset_stats()

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def download(self, dl_type, url, folder=None):
        """(events without progress, seconds, files left in the folder, trace messages)."""
        folder = folder or tempfile.mkdtemp(prefix='pkg-', dir=self.work)
        target = os.path.join(folder, '__Package_quillmoss.exe')
        began = time.monotonic()
        code, out, err = self.cli.run('download', '--type', str(dl_type), '--log',
                                      winpath(self.log), url, winpath(target), timeout=120)
        seconds = time.monotonic() - began
        events = [e for e in parse_events(out) if e[0] != 1002]
        trace = [message for _, message in read_trace(self.log)] if os.path.exists(self.log) else []
        os.remove(self.log) if os.path.exists(self.log) else None
        return events, seconds, sorted(os.listdir(folder)), trace

    def final_gets(self, fid):
        """The GETs of a file's final address (WinHTTP also GETs the redirecting one)."""
        return [g for g in self.service.gets(fid) if g[1].startswith('/files/')]

    def test_an_answer_that_is_not_a_program_ends_the_download_at_once(self):
        # name, body, Content-Type, what the trace says came instead
        answers = [
            ('captive portal', PORTAL_PAGE, 'text/html; charset=utf-8', 'a web page (text/html)'),
            ('octet stream', b'PK' + self.data[2:], 'application/octet-stream',
             'content of type application/octet-stream'),
        ]
        for name, body, content_type, told in answers:
            for dl_type in TYPES:
                with self.subTest(name, type=dl_type):
                    fid = 'portal-%s-%d' % (name.replace(' ', '-'), dl_type)
                    self.service.add(fid, name=fid + '.exe', data=body, md5_mode='none',
                                     portal=True, content_type=content_type)
                    self.service.reset_stats()
                    events, seconds, left, trace = self.download(dl_type, self.service.url(fid))
                    self.assertEqual(events, [START, (1004, NOT_PACKAGE, SOURCE[dl_type])])
                    self.assertEqual(left, [])
                    self.assertTrue(any('the answer is not the package: ' + told in line
                                        for line in trace), trace[-10:])
                    # never asked again (the page is one segment for the two ranges)
                    self.assertEqual(len(self.service.gets(fid)), 1)
                    self.assertLess(seconds, 5)

    def test_a_server_that_asks_to_retry_later_is_not_asked_sooner(self):
        def soon():  # a date three seconds ahead, made when the case starts
            return email.utils.formatdate(time.time() + 3, usegmt=True)
        # type, status, Retry-After, least pause between the refused GET and the next
        cases = [(1, 503, '2', 2.0), (2, 429, '2', 2.0), (3, 503, '2', 2.0), (1, 429, soon, 1.0),
                 (2, 503, '0', 0.0)]
        for index, (dl_type, status, value, least) in enumerate(cases):
            value = value() if callable(value) else value
            with self.subTest(type=dl_type, status=status, value=value):
                fid = 'busy%d' % index
                self.service.add(fid, name=fid + '.exe', data=self.data, busy_times=1,
                                 busy_status=status, retry_after=value)
                events, seconds, left, trace = self.download(dl_type, self.service.url(fid))
                self.assertEqual(events[-1], (1003, '0', SOURCE[dl_type]), events)
                times = self.service.get_times(fid + '.exe')  # the final address's
                self.assertGreaterEqual(len(times), 2)
                self.assertGreaterEqual(times[1] - times[0], least, value)
                self.assertTrue(any('retry after' in line for line in trace), trace[-10:])

    def test_a_wait_longer_than_a_minute_is_cut_to_one(self):
        """Closing the installer ends the wait at once: --abort-after destroys the downloader
        while it waits for a server that asked for an hour (60 s, cut)."""
        for dl_type in TYPES:
            with self.subTest(type=dl_type):
                fid = 'hour%d' % dl_type
                self.service.add(fid, name=fid + '.exe', data=self.data, busy_times=1,
                                 retry_after='3600')
                target = os.path.join(self.work, 'hour%d.exe' % dl_type)
                began = time.monotonic()
                code, out, err = self.cli.run('download', '--type', str(dl_type),
                                              '--abort-after', '3000', '--log',
                                              winpath(self.log), self.service.url(fid),
                                              winpath(target), timeout=60)
                self.assertEqual(code, 3, out)
                self.assertLess(time.monotonic() - began, 20)
                trace = [message for _, message in read_trace(self.log)]
                os.remove(self.log)
                asked = [line for line in trace if 'retry after 3600 s' in line]
                self.assertTrue(asked, trace[-10:])
                if dl_type != 3:  # the segments trace what was asked; the pause is the same
                    self.assertIn('waiting 60000 ms', asked[0])
                self.assertEqual(len(self.final_gets(fid)), 1)

    def test_a_full_disk_ends_the_download_at_once(self):
        small = tempfile.mkdtemp(prefix='dl-full-', dir=self.work)
        proc = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', small],
                              capture_output=True)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        try:
            for dl_type in TYPES:
                with self.subTest(type=dl_type):
                    fid = 'full%d' % dl_type
                    self.service.add(fid, name=fid + '.exe', data=self.data)
                    folder = tempfile.mkdtemp(prefix='t%d-' % dl_type, dir=small)
                    events, seconds, left, trace = self.download(dl_type, self.service.url(fid),
                                                                 folder)
                    self.assertEqual(events, [START, (1004, DISK_FULL, SOURCE[dl_type])])
                    self.assertEqual(left, [])
                    self.assertTrue(any('the disk is full' in line for line in trace), trace[-10:])
                    # the retry budget is not spent on it
                    self.assertEqual(len(self.final_gets(fid)), 1)
        finally:
            subprocess.run(['umount', small])


if __name__ == '__main__':
    cli_harness.main()
