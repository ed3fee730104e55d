"""A walk through every window of the real RavellInstaller.exe in two runs, stopping at each of
the four pages of the main window and at each of the five prompts, in a prefix whose screen has
the case's DPI (see tools/dpi_prefix.py). At each stop the window is painted, the pointer is
away from it and nothing on it moves any more; what a stop checks or keeps is the subclass's.

Run 1: page 0, the exit question ("否"), page 1, a download that fails (the download question,
"重新安装" once the address answers again), a package that fails (its message, back to page 0),
then a quick install: page 2 held at the package's 50 % (the package waits for the test), page 3,
closed with its close button. Run 2: an earlier version recorded: the update question ("安装最新
版本"), its uninstaller failing: its message, and the installer closes.
"""
import os
import subprocess
import time

import installer_case
import installer_window as iw
from dpi_prefix import screen_dpi
from installer_window import Installer, Scenario, winpath

PROBE = None  # dpi-probe.exe, set by the test script
POINTER_AWAY = (0, 0)  # the screen's corner: no window is centred that far out

# The stops in the order of the tour, named as their pictures are.
STOPS = ['main-page-0', 'prompt-ExitTipWnd', 'main-page-1', 'prompt-NetworkTipWnd',
         'prompt-MessageBox2Wnd', 'main-page-2', 'main-page-3', 'prompt-InstalledPathTipWnd',
         'prompt-MessageBox1Wnd']
# What keeps moving at a stop (controls of installer_window.MAIN): left out when pictures are
# compared. The install page's progress stands still, held by the package.
MOVING = {'main-page-2': ['progressAnLb']}


def masked(picture, rects, out):
    """A copy of the picture with these device rectangles filled black."""
    draw = []
    for left, top, right, bottom in rects:
        draw += ['-draw', 'rectangle %d,%d,%d,%d' % (left, top, right - 1, bottom - 1)]
    subprocess.run(['/usr/bin/convert', picture, '-fill', 'black', *draw, out], check=True)
    return out


def changed_area(picture, other, rects=()):
    """The bounding box of the pixels in which two pictures of one size differ outside these
    device rectangles, as WIDTHxHEIGHT+LEFT+TOP, or None."""
    if rects:
        picture = masked(picture, rects, 'png:' + picture + '.masked')
        other = masked(other, rects, 'png:' + other + '.masked')
    try:
        out = subprocess.run(['/usr/bin/convert', picture, other, '-compose', 'difference',
                              '-composite', '-threshold', '0', '-format', '%@', 'info:'],
                             capture_output=True, text=True, check=True).stdout.strip()
    finally:
        for name in (picture, other):
            if name.endswith('.masked'):
                os.remove(name[len('png:'):])
    return None if out.startswith('0x0') else out


def moving_rects(name, dpi):
    """The device rectangles that move at a stop."""
    return [iw.scale_rect(iw.MAIN[control], dpi) for control in MOVING.get(name, [])]


def settled_picture(window, path, moving=(), timeout=15):
    """A picture of the window with the pointer away from it, once two pictures taken half a
    second apart agree outside the device rectangles that keep moving (hot buttons cooled)."""
    subprocess.run(['xdotool', 'mousemove', *map(str, POINTER_AWAY)], check=True)
    end = time.time() + timeout
    earlier = path[:-len('.png')] + '.earlier.png'
    window.screenshot(earlier)
    while True:
        time.sleep(0.5)
        window.screenshot(path)
        changed = changed_area(path, earlier, moving)
        if changed is None:
            os.remove(earlier)
            return path
        if time.time() > end:
            raise AssertionError('%s keeps changing in %s (see %s)' % (path, changed, earlier))
        os.replace(path, earlier)


class TourCase(installer_case.WindowCase):
    """The tour at the class's dpi; the prefix of that DPI is in use for the whole class."""

    @classmethod
    def setUpClass(cls):
        cls.screen = screen_dpi(cls.dpi, PROBE)
        cls.screen.__enter__()
        try:
            super().setUpClass()
        except BaseException:
            cls.screen.__exit__(None, None, None)
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            cls.screen.__exit__(None, None, None)

    def stop(self, name, window):
        """Called at each stop of STOPS with the window on view (its Window or PromptWindow)."""
        raise NotImplementedError

    def tour(self):
        self._first_run()
        self._second_run()

    def _first_run(self):
        waiting, go_on = os.path.join(self.work, 'waiting'), os.path.join(self.work, 'go-on')
        self.serve('681', get_status=404)
        # The package fails a while after it starts: its message is of the download question's
        # size and place, and pressing "重新安装" must be seen to close the question first.
        self.package_scenario(Scenario().out('Encode=UTF8\r\nProgress=0.3\r\n').sleep(4000)
                              .out('Error=磁盘写入失败\r\n'))
        run = self.start()
        w = run.window
        self.stop('main-page-0', w)
        prompt = run.press_for_prompt('closebtn', 'ExitTipWnd.xml')
        self.stop('prompt-ExitTipWnd', prompt)
        prompt.press('cancelBtn')
        self.assertTrue(run.no_prompt())
        run.press_for_page('customeBtn', 1)
        self.stop('main-page-1', w)
        run.press_for_page('customeInstallBtn', 2)
        prompt = run.wait_prompt('NetworkTipWnd.xml', timeout=120)
        self.stop('prompt-NetworkTipWnd', prompt)
        self.serve('681')
        prompt.press('okBtn')  # "重新安装": downloads, and the package fails
        prompt = run.wait_prompt('MessageBox2Wnd.xml', timeout=90)
        self.stop('prompt-MessageBox2Wnd', prompt)
        prompt.press('closebtn')
        iw.wait_page(w, 0)
        self.package_scenario(Scenario().out('Encode=UTF8\r\nProgress=0.5\r\n')
                              .file(winpath(waiting)).waitfile(winpath(go_on))
                              .copyself('{instdir}\\uninst.ep')
                              .out('Progress=1\r\nState=Success\r\n'))
        run.press_for_page('defaultInstallBtn', 2)
        iw.wait_for(lambda: os.path.exists(waiting), 90, 'the package at 50 %')
        self.stop('main-page-2', w)
        open(go_on, 'w').close()
        folder = self.wait_record()
        iw.wait_page(w, 3, timeout=30)
        self.stop('main-page-3', w)
        self.assert_records(folder)
        self.assertEqual(run.press_for_exit('closebtn'), 0)

    def _second_run(self):
        self.previous_install(Scenario().out('Progress=0.5\r\n').sleep(200).out('State=Fail\r\n'),
                              product=True)
        run = Installer(self.exe, env=self.env, dpi=self.dpi)
        self.runs.append(run)
        prompt = run.wait_prompt('InstalledPathTipWnd.xml')
        self.stop('prompt-InstalledPathTipWnd', prompt)
        prompt.press('okBtn')  # "安装最新版本": the old version's uninstaller fails
        prompt = run.wait_prompt('MessageBox1Wnd.xml', timeout=60)
        self.stop('prompt-MessageBox1Wnd', prompt)
        prompt.press('closebtn')
        self.assertEqual(run.exit_code(timeout=30), 0)
