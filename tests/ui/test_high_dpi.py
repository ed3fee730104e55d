"""The real RavellInstaller.exe on screens of 144 and 192 DPI (Wine prefixes of their own, see
tools/dpi_prefix.py), walked through its four pages and five prompts (window_tour.py) with the
mouse at the scaled places: each window has the skin's size scaled, each named control reports
(to a screen reader in another process) the skin's rectangle scaled edge by edge, and a quick
install goes to its end. The pictures are kept as dpi<N>-<stop>.png.

usage: test_high_dpi.py RAVELL_INSTALLER_EXE FAKE_PACKAGE_EXE ACCESSIBILITY_WALKER_EXE
                        DPI_PROBE_EXE SCREENSHOT_DIR
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import installer_case  # noqa: E402
import installer_window as iw  # noqa: E402
import screen_reader  # noqa: E402
import window_tour  # noqa: E402
from installer_window import MAIN, PROMPTS  # noqa: E402
from screen_reader import walk  # noqa: E402

# What a screen reader names each control of the tables: per page of the main window, and per
# prompt. A tuple (name, i) is the i-th control of that name.
TITLE_BUTTONS = [('最小化', 'minbtn'), ('关闭', 'closebtn')]
PAGE_CONTROLS = {
    0: TITLE_BUTTONS + [(('立即安装', 0), 'defaultInstallBtn'), ('自定义安装', 'customeBtn')],
    1: TITLE_BUTTONS + [('返回', 'backBtn'), ('安装路径', 'installDirEdit'),
                        ('修改安装路径', 'chDirBtn'), ('创建桌面快捷方式', 'createDSCb'),
                        ('添加到快速启动栏', 'createQSCb'),
                        (('立即安装', 1), 'customeInstallBtn')],
    2: [('安装进度', 'installPrg'), ('正在安装中:', 'progressLb')],  # no way out meanwhile
    3: TITLE_BUTTONS + [('立即体验', 'openProduceBtn')],
}
PROMPT_CONTROLS = {
    'ExitTipWnd.xml': [('关闭', 'closebtn'), ('是', 'okBtn'), ('否', 'cancelBtn')],
    'InstalledPathTipWnd.xml': [('关闭', 'closebtn'), ('打开软件', 'cancelBtn'),
                                ('安装最新版本', 'okBtn')],
    'NetworkTipWnd.xml': [('关闭', 'closebtn'), ('稍后再试', 'cancelBtn'), ('重新安装', 'okBtn')],
    'MessageBox1Wnd.xml': [('关闭', 'closebtn')],
    'MessageBox2Wnd.xml': [('关闭', 'closebtn')],
}

# The prompts' buttons drawn by the toolkit (rounded corners): a one-pixel border of #1890FF,
# which runs Scale(1) pixels deep inside every side at each DPI, or a face of #1675FE, which
# reaches every side.
OUTLINE, FACE = (0x18, 0x90, 0xFF), (0x16, 0x75, 0xFE)
DRAWN_BUTTONS = {
    'ExitTipWnd.xml': [('okBtn', OUTLINE), ('cancelBtn', FACE)],
    'NetworkTipWnd.xml': [('cancelBtn', OUTLINE), ('okBtn', FACE)],
    'InstalledPathTipWnd.xml': [('cancelBtn', OUTLINE), ('okBtn', FACE)],
}


def edge_depths(picture, rect, colour):
    """How many pixels of the colour run inwards from each side of a device rectangle (left,
    top, right, bottom), at the middle of the side."""
    width = int(subprocess.run(['/usr/bin/identify', '-format', '%w', picture],
                               capture_output=True, text=True, check=True).stdout)
    rgb = subprocess.run(['/usr/bin/convert', picture, '-depth', '8', 'rgb:-'],
                         capture_output=True, check=True).stdout

    def pixel(x, y):
        return tuple(rgb[3 * (y * width + x):3 * (y * width + x) + 3])

    def depth(points):
        n = 0
        while n < len(points) and pixel(*points[n]) == colour:
            n += 1
        return n
    left, top, right, bottom = rect
    mx, my = (left + right) // 2, (top + bottom) // 2
    return (depth([(x, my) for x in range(left, mx)]),
            depth([(mx, y) for y in range(top, my)]),
            depth([(x, my) for x in range(right - 1, mx, -1)]),
            depth([(mx, y) for y in range(bottom - 1, my, -1)]))


def child(look, name):
    """The shown child of that name (a tuple: the i-th of the name, shown or not; a name
    ending in ':' is the start of the progress text, which carries the percent)."""
    if isinstance(name, tuple):
        return [c for c in look.children if c.name == name[0]][name[1]]
    if name.endswith(':'):
        found = [c for c in look.shown() if c.name.startswith(name)]
        assert len(found) == 1, 'children named %r...: %r' % (name, look.children)
        return found[0]
    return look.named(name)


class HighDpi:
    """The tour at cls.dpi with its checks at each stop (a mixin of a TourCase)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        probe = dict(line.split('\t', 1) for line in
                     iw.wine_output(window_tour.PROBE).decode().splitlines() if '\t' in line)
        cls.region_keeps_rows = probe.get('roundregion', '1').strip() == '1'

    def start(self, *args):
        try:
            return super().start(*args)
        except AssertionError as e:
            raise AssertionError('%s at %d DPI; windows on the screen (w, h, x, y): %r' % (
                e, self.dpi, iw.x_windows()))

    def stop(self, name, window):
        picture = window_tour.settled_picture(window, os.path.join(
            installer_case.SHOTS, 'dpi%d-%s.png' % (self.dpi, name)),
            window_tour.moving_rects(name, self.dpi))
        if isinstance(window, iw.PromptWindow):
            size, rects = PROMPTS[window.skin]
            controls = PROMPT_CONTROLS[window.skin]
            look = walk(window.skin[:-len('.xml')])
        else:
            size, rects = iw.MAIN_SIZE, MAIN
            controls = PAGE_CONTROLS[int(name.rsplit('-', 1)[1])]
            look = walk('MainWnd')
        with self.subTest(stop=name):
            expected = (window.left, window.top) + iw.scale_rect(size, self.dpi)
            self.assertEqual((window.left, window.top, window.width, window.height), expected)
            self.assertEqual(look.window.location, expected)
        for accname, control in controls:
            with self.subTest(stop=name, control=control):
                found = child(look, accname)
                self.assertNotIn('invisible', found.states)
                self.assertEqual(found.location, window.on_screen(rects[control]),
                                 'skin rectangle %r' % (rects[control],))
        for control, colour in DRAWN_BUTTONS.get(getattr(window, 'skin', None), []):
            with self.subTest(stop=name, drawn=control):
                rect = iw.scale_rect(rects[control], self.dpi)
                depths = edge_depths(picture, rect, colour)
                what = '%s %r in %s: depths (left, top, right, bottom) %r' % (
                    control, rect, picture, depths)
                # The prompts' corners, "1,2", make a clip region with a corner ellipse 2
                # pixels wide once scaled; Wine's CreateRoundRectRgn leaves such a region's
                # whole top and bottom rows out (Windows keeps them; dpi-probe.exe shows which
                # one runs here), so under Wine the outermost row is not drawn.
                lost = 0 if self.region_keeps_rows or iw.scale(1, self.dpi) != 2 else 1
                one = iw.scale(1, self.dpi)
                l, t, r, b = rect
                inside = edge_depths(picture, (l, t + lost, r, b - lost), colour)
                what += ', from the rows Wine keeps %r' % (inside,) if lost else ''
                if colour == OUTLINE:
                    self.assertEqual((depths[0], depths[2]), (one, one), 'the border of ' + what)
                    self.assertEqual((inside[1], inside[3]), (one - lost, one - lost),
                                     'the border of ' + what)
                else:
                    self.assertTrue(all(inside), 'the face of ' + what)

    def test_every_window_scaled(self):
        self.tour()


class At144Dpi(HighDpi, window_tour.TourCase):
    dpi = 144


class At192Dpi(HighDpi, window_tour.TourCase):
    dpi = 192


def main():
    (installer_case.EXE, installer_case.FAKE, screen_reader.WALKER, window_tour.PROBE,
     installer_case.SHOTS) = (os.path.abspath(a) for a in sys.argv[1:6])
    del sys.argv[1:6]
    unittest.main(verbosity=2)


if __name__ == '__main__':
    main()
