"""The real RavellInstaller.exe under Wine and Xvfb used with the keyboard alone (xdotool
keys): Tab to "立即安装" and return installs to the end, the focus mark on screen, a custom
install typed into the folder box, the exit question answered with Tab and return, and, in the
installer with the agreement test skin (its acceptance boxes shown), space unticking the
agreement box. Which control has the focus is read as a screen reader reads it
(screen_reader.py).

usage: test_keyboard.py RAVELL_INSTALLER_EXE FAKE_PACKAGE_EXE AGREEMENT_INSTALLER_EXE
                        ACCESSIBILITY_WALKER_EXE SCREENSHOT_DIR
"""
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import installer_window as iw  # noqa: E402
import installer_case  # noqa: E402
import screen_reader  # noqa: E402
from installer_case import reg_value  # noqa: E402
from installer_window import unix_path  # noqa: E402

AGREEMENT_EXE = None
WHITE = (255, 255, 255)
# Dots of the focus mark on "立即安装" (client 200,215 to 400,261): the outline runs 9 pixels
# inside, where the button's blue face is one shade all round; its dots are white there.
MARK_DOTS = [(x, 224) for x in range(220, 381, 20)] + [(x, 251) for x in range(221, 381, 20)]


def focused(window_class='MainWnd'):
    child = screen_reader.walk(window_class).focused()
    return child.name if child else None


class KeyboardTest(installer_case.WindowCase):
    def tab(self, *names, window_class='MainWnd', key='Tab'):
        """Presses Tab once per name; each time the focus must be on that control."""
        for name in names:
            iw.key(key)
            self.assertEqual(focused(window_class), name)

    def test_tab_reaches_the_install_button_and_return_installs_to_the_end(self):
        self.package_scenario(self.successful_package(wait_ms=2000))
        run = self.start()
        w = run.window
        self.assertIsNone(focused())  # nothing focused yet, and no mark
        unmarked = w.pixels(MARK_DOTS)
        self.assertNotIn(WHITE, unmarked)
        self.tab('最小化', '关闭', '立即安装')
        self.shot(w, 'main-focus-mark')
        self.assertEqual(w.pixels(MARK_DOTS), [WHITE] * len(MARK_DOTS))
        iw.key('Return')
        iw.wait_page(w, (2, 3))
        folder = self.wait_record()
        iw.wait_page(w, 3, timeout=30)
        self.assert_records(folder)
        self.assertEqual(folder, self.default_folder())
        # the finished page's default button, "立即体验", takes return: the installer closes
        iw.key('Return')
        self.assertEqual(run.exit_code(timeout=30), 0)

    def test_a_custom_install_typed_and_ticked_from_the_keyboard(self):
        self.package_scenario(self.successful_package())
        folder = 'C:\\Program Files\\Keys Only\\quillmoss'
        run = self.start()
        self.tab('最小化', '关闭', '立即安装', '自定义安装')
        iw.key('Return')  # to page 1, where the install button takes the focus
        iw.wait_page(run.window, 1)
        self.assertEqual(focused(), '立即安装')
        self.tab('返回', '最小化', '关闭', '安装路径')
        iw.type_text(folder)  # the box opened with its text selected: typing replaces it
        self.tab('修改安装路径', '创建桌面快捷方式')
        iw.key('space')  # no desktop shortcut
        self.tab('添加到快速启动栏', '立即安装')
        iw.key('Return')
        self.assertEqual(self.wait_record(), folder)
        iw.wait_page(run.window, 3, timeout=30)
        with open(os.path.join(self.scenarios, '__Package_quillmoss.exe.cmdline'), 'rb') as f:
            command = f.read().decode('utf-16-le')
        self.assertIn(' -dsc=false', command)
        self.assertIn(' -ssc=true', command)
        self.assertEqual(run.press_for_exit('closebtn'), 0)
        shutil.rmtree(unix_path('C:\\Program Files\\Keys Only'), ignore_errors=True)

    def test_the_exit_question_answered_with_tab_and_return(self):
        run = self.start()
        self.tab('最小化', '关闭')
        iw.key('Return')
        prompt = run.wait_prompt('ExitTipWnd.xml')
        # it opens on its default button, "否", with the focus mark (the keyboard is in use)
        self.assertEqual(focused('ExitTipWnd'), '否')
        self.shot(prompt, 'prompt-exit-focus-mark')
        iw.key('Escape')  # closes nothing
        self.assertEqual(iw.window_of_size(360, 180), (prompt.left, prompt.top))
        iw.key('Return')  # "否": the installer stays
        self.assertTrue(run.no_prompt())
        self.assertTrue(run.running())
        self.assertEqual(focused(), '关闭')  # back where it was
        iw.key('Return')
        prompt = run.wait_prompt('ExitTipWnd.xml')
        self.tab('关闭', '是', window_class='ExitTipWnd')  # round from "否" past its end
        self.tab('关闭', window_class='ExitTipWnd', key='shift+Tab')
        self.tab('是', window_class='ExitTipWnd')
        iw.key('Return')  # "是": the installer closes
        self.assertEqual(run.exit_code(timeout=30), 0)

    def test_space_unticks_the_agreement_box_and_the_custom_install_goes_disabled(self):
        shutil.copy(AGREEMENT_EXE, self.exe)
        run = self.start()
        w = run.window
        self.tab('最小化', '关闭', '立即安装', '已同意')
        iw.key('space')
        look = screen_reader.walk('MainWnd')
        self.assertNotIn('checked', look.named('已同意').states)
        self.assertIn('unavailable', look.named('自定义安装').states)
        self.shot(w, 'main-agreement-unticked')
        # Tab passes the disabled button: the terms link, then round to the title bar
        self.tab('《用户许可协议》', '最小化')
        # and the mouse cannot use it either
        run.press('customeBtn')
        time.sleep(1.0)
        self.assertEqual(iw.page_shown(w), 0)
        # return on "立即安装" without the agreement installs nothing
        self.tab('《用户许可协议》', '已同意', '立即安装', key='shift+Tab')
        iw.key('Return')
        time.sleep(1.5)
        self.assertEqual(iw.page_shown(w), 0)
        self.assertEqual(self.service.gets(), [])
        self.tab('已同意')
        iw.key('space')  # ticked again: the button is back
        look = screen_reader.walk('MainWnd')
        self.assertIn('checked', look.named('已同意').states)
        self.assertNotIn('unavailable', look.named('自定义安装').states)
        self.tab('《用户许可协议》', '自定义安装')
        self.assertIsNone(reg_value('InstallPath'))


def main():
    global AGREEMENT_EXE
    (installer_case.EXE, installer_case.FAKE, AGREEMENT_EXE, screen_reader.WALKER,
     installer_case.SHOTS) = (os.path.abspath(a) for a in sys.argv[1:6])
    del sys.argv[1:6]
    unittest.main(verbosity=2)


if __name__ == '__main__':
    main()
