"""What the tests of the real RavellInstaller.exe share: the download service serving the fake
package, a Downloads folder with the installer and its ini, the package's scenario, and the
records as the maintainers' tool reads them."""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import installer_window as iw  # noqa: E402
from installer_window import Installer, Scenario, unix_path, winpath  # noqa: E402
from ini_file import read_ini  # noqa: E402
from download_service import DownloadService  # noqa: E402

KEY = 'HKCU\\Software\\RavellSoft\\quillmoss'
EXE = FAKE = None  # the installer and the fake package, set by the test script's main
SHOTS = None  # where WindowCase.shot puts its pictures, set likewise


def reg_value(name):
    """A value of the installer's registry key, as the maintainers' tool reads it (UTF-8)."""
    out = iw.wine_output(os.path.join(os.path.dirname(EXE), 'installer-cli.exe'), 'records')
    for line in out.decode('utf-8').splitlines():
        if line.startswith(name + '='):
            return line.split('=', 1)[1] or None
    return None


class InstallerCase(unittest.TestCase):
    work_prefix = 'win-'

    @classmethod
    def setUpClass(cls):
        cls.service = DownloadService().start()
        with open(FAKE, 'rb') as f:
            cls.package = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix=self.work_prefix)
        self.scenarios = os.path.join(self.work, 'scenarios')
        os.makedirs(self.scenarios)
        self.env = dict(os.environ, FAKE_SCENARIO_DIR=winpath(self.scenarios))
        self.service.reset_stats()
        iw.wine('reg', 'delete', KEY, '/f')
        self.bin = os.path.join(self.work, 'Downloads')
        os.makedirs(self.bin)
        self.exe = os.path.join(self.bin, 'RavellInstaller.exe')
        shutil.copy(EXE, self.exe)
        self.runs = []
        self.serve('681')
        self.configure(DownloadUrl=self.service.url('681'), IsCheckNet='false')

    def tearDown(self):
        for run in self.runs:
            run.kill()
        shutil.rmtree(self.work, ignore_errors=True)

    def held_after_kill(self, folder):
        """After an installer was killed mid-download: waits until the service has stopped
        writing into the dead connections, then returns the bytes the part files in folder
        hold and starts the service's counts afresh. What the killed process had received but
        not read (its socket buffers) is lost with it and counted only before this."""
        last, steady = -1, 0
        end = time.time() + 15
        while steady < 3 and time.time() < end:
            now = self.service.body_bytes
            steady = steady + 1 if now == last else 0
            last = now
            time.sleep(0.2)
        names = ('.part', '_0', '_1')
        held = sum(os.path.getsize(os.path.join(folder, '__Package_quillmoss.exe' + n))
                   for n in names
                   if os.path.exists(os.path.join(folder, '__Package_quillmoss.exe' + n)))
        self.service.reset_stats()
        return held

    @contextlib.contextmanager
    def drive_q(self, size):
        """A tmpfs of size (mount's words: "64m") as the prefix's drive Q: for the block;
        yields its folder on this machine."""
        small = tempfile.mkdtemp(prefix='small-drive-')
        proc = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=' + size, 'tmpfs', small],
                              capture_output=True)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        drive = os.path.join(os.environ['WINEPREFIX'], 'dosdevices', 'q:')
        if os.path.lexists(drive):
            os.remove(drive)
        os.symlink(small, drive)
        try:
            yield small
        finally:
            os.remove(drive)
            subprocess.run(['umount', small])
            shutil.rmtree(small, ignore_errors=True)

    def configure(self, **values):
        with open(os.path.join(self.bin, 'RavellInstallerConfig.ini'), 'w') as f:
            f.write('[Install]\n' + ''.join('%s=%s\n' % kv for kv in values.items()))

    def serve(self, file_id, **options):
        self.service.add(file_id, name='%s.exe' % file_id, data=self.package, **options)

    def package_scenario(self, scenario):
        with open(os.path.join(self.scenarios, '__Package_quillmoss.exe.scenario'), 'w',
                  encoding='utf-8') as f:
            f.write(scenario.text())

    def previous_install(self, uninstaller_scenario, product=False):
        """An earlier version recorded in the registry, with its uninstaller (playing
        uninstaller_scenario as the copy the installer runs) and, with product, its
        quillmoss.exe in its folder."""
        folder = 'C:\\Tallowmere old'
        shutil.rmtree(unix_path(folder), ignore_errors=True)
        os.makedirs(unix_path(folder))
        shutil.copy(FAKE, os.path.join(unix_path(folder), 'uninst.ep'))
        if product:
            shutil.copy(FAKE, os.path.join(unix_path(folder), 'quillmoss.exe'))
        with open(os.path.join(self.scenarios, 'quillmoss_un_asa.exe.scenario'), 'w') as f:
            f.write(uninstaller_scenario.text())
        iw.wine('reg', 'add', KEY, '/v', 'InstallPath', '/t', 'REG_SZ', '/d', folder, '/f')
        iw.wine('reg', 'add', KEY, '/v', 'UnInstallEp', '/t', 'REG_SZ', '/d',
                folder + '\\uninst.ep', '/f')
        self.addCleanup(shutil.rmtree, unix_path(folder), True)
        return folder

    def assert_records(self, folder):
        """The registry record and set.ini of an installation into folder."""
        self.assertEqual(reg_value('InstallPath'), folder)
        self.assertEqual(reg_value('UnInstallEp'), folder + '\\uninst.ep')
        set_ini = read_ini(os.path.join(unix_path(folder), 'set.ini'))
        self.assertEqual(set_ini['Install']['AppName'], 'quillmoss')
        self.assertEqual(set_ini['Install']['APPStore'], 'RavellInstaller.exe')
        self.assertTrue(os.path.exists(unix_path(set_ini['Install']['RVSensorsAnalyticsIni'])))


class WindowCase(InstallerCase):
    """Tests of the installer's window: starting it, pictures, a package that succeeds, and
    the records it leaves. The prefix's screen has dpi."""
    dpi = 96

    def successful_package(self, wait_ms=0):
        s = Scenario().out('Encode=UTF8\r\n')
        for p in (0.1, 0.5):
            s.out('Progress=%g\r\n' % p).sleep(100 + wait_ms // 2)
        s.copyself('{instdir}\\uninst.ep')
        return s.out('Progress=1\r\nState=Success\r\n')

    def start(self, *args):
        run = Installer(self.exe, *args, env=self.env, dpi=self.dpi)
        self.runs.append(run)
        iw.wait_page(run.wait_window(), 0)  # painted and taking input
        time.sleep(0.5)
        return run

    def shot(self, window, name):
        return window.screenshot(os.path.join(SHOTS, name + '.png'))

    def wait_record(self, timeout=90):
        return iw.wait_for(lambda: reg_value('InstallPath'), timeout, 'the registry record')

    def default_folder(self):
        return reg_value('DefaultInstallDir')
