"""The real RavellInstaller.exe under Wine and Xvfb as a screen reader in another process sees
it (accessibility-walker.exe: AccessibleObjectFromWindow, SetWinEventHook): every button,
check box, the folder box and the progress bar of the main window with its role, name, state
and place on the screen, page by page; the progress value following an install; the focus
events; the prompts' caption, question and buttons; and an oleacc.dll planted beside the
installer never loaded while a reader is served.

usage: test_accessibility.py RAVELL_INSTALLER_EXE FAKE_PACKAGE_EXE ACCESSIBILITY_WALKER_EXE
                             SCREENSHOT_DIR PLANTED_DLL_DIR
"""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import installer_window as iw  # noqa: E402
import installer_case  # noqa: E402
import screen_reader  # noqa: E402
from installer_window import MAIN, PROMPTS, Scenario, winpath  # noqa: E402
from screen_reader import walk  # noqa: E402

PLANTED = None  # the DLLs planted under system DLLs' names (tests/security/planted_dll.c)

# Every child of the main window in document order: role and name. The ones not on the page
# shown report themselves invisible.
MAIN_CHILDREN = [
    ('pushbutton', '返回'), ('pushbutton', '最小化'), ('pushbutton', '关闭'),
    ('pushbutton', '立即安装'), ('checkbutton', '已同意'), ('link', '《用户许可协议》'),
    ('pushbutton', '自定义安装'), ('statictext', '安装路径：'), ('text', '安装路径'),
    ('pushbutton', '修改安装路径'), ('statictext', '其他选项：'),
    ('checkbutton', '创建桌面快捷方式'), ('checkbutton', '添加到快速启动栏'),
    ('pushbutton', '立即安装'), ('statictext', '正在安装中:0%，请稍候...'),
    ('progressbar', '安装进度'), ('statictext', '安装完成'), ('pushbutton', '立即体验'),
]


def on_screen(window, rect):
    """A client rectangle as a screen reader gets it: left, top, width, height on the screen."""
    left, top, right, bottom = rect
    return (window.left + left, window.top + top, right - left, bottom - top)


class ScreenReaderTest(installer_case.WindowCase):
    def assert_shown(self, look, window, rows):
        """rows: (name, role, states, control name in MAIN or a rectangle); the child of that
        name (the id-th of that name when a tuple (name, index)) has them."""
        for name, role, states, where in rows:
            with self.subTest(name=name):
                if isinstance(name, tuple):
                    child = [c for c in look.children if c.name == name[0]][name[1]]
                else:
                    child = look.named(name)
                self.assertEqual(child.role, role)
                self.assertEqual(child.states, states)
                rect = MAIN[where] if isinstance(where, str) else where
                self.assertEqual(child.location, on_screen(window, rect))

    def events(self, *classes):
        events = screen_reader.Events(*classes)
        self.addCleanup(events.close)
        return events

    def test_every_control_of_the_main_window_page_by_page(self):
        run = self.start()
        w = run.window
        look = walk('MainWnd')
        self.assertEqual([(c.role, c.name) for c in look.children], MAIN_CHILDREN)
        self.assertEqual((look.window.role, look.window.name), ('client', '快速安装'))
        self.assertEqual(look.window.location, (w.left, w.top, 600, 400))
        self.assert_shown(look, w, [
            ('最小化', 'pushbutton', {'focusable'}, 'minbtn'),
            ('关闭', 'pushbutton', {'focusable'}, 'closebtn'),
            (('立即安装', 0), 'pushbutton', {'focusable', 'default'}, 'defaultInstallBtn'),
            ('自定义安装', 'pushbutton', {'focusable'}, 'customeBtn'),
        ])
        self.assertEqual(look.named('已同意').states, {'checked', 'invisible'})  # hidden row
        self.assertEqual(look.named('《用户许可协议》').states, {'invisible', 'linked'})
        self.assertEqual(len(look.shown()), 4)
        self.assertTrue(all(c.location is None for c in look.children if c not in look.shown()))
        self.assertEqual(look.named('安装进度').value, '0%')

        run.press_for_page('customeBtn', 1)
        look = walk('MainWnd')
        self.assertEqual(look.window.name, '自定义安装')
        self.assert_shown(look, w, [
            ('返回', 'pushbutton', {'focusable'}, 'backBtn'),
            ('安装路径', 'text', {'focusable'}, 'installDirEdit'),
            ('修改安装路径', 'pushbutton', {'focusable'}, 'chDirBtn'),
            ('创建桌面快捷方式', 'checkbutton', {'focusable', 'checked'}, 'createDSCb'),
            ('添加到快速启动栏', 'checkbutton', {'focusable', 'checked'}, 'createQSCb'),
            (('立即安装', 1), 'pushbutton', {'focusable', 'focused', 'default'},
             'customeInstallBtn'),
        ])
        self.assertEqual(look.named('安装路径').value, self.default_folder())
        self.assertEqual(look.named('安装路径：').states, {'readonly'})
        run.press('createQSCb')  # a click unticks it, and focuses it
        time.sleep(0.5)
        self.assertEqual(walk('MainWnd').named('添加到快速启动栏').states,
                         {'focusable', 'focused'})

    def test_the_progress_value_follows_the_install(self):
        s = Scenario().out('Encode=UTF8\r\n')
        for p in (0.1, 0.3, 0.5, 0.7, 0.9):
            s.out('Progress=%g\r\n' % p).sleep(1200)  # six seconds on page 2
        self.package_scenario(s.copyself('{instdir}\\uninst.ep')
                              .out('Progress=1\r\nState=Success\r\n'))
        run = self.start()
        w = run.window
        events = self.events('MainWnd')
        run.press_for_page('defaultInstallBtn', (2, 3))
        # while installing: the bar where it is drawn, its value the percent the text shows
        for _ in range(3):
            look = walk('MainWnd')
            self.assertEqual(look.window.name, '正在安装')
            bar = look.named('安装进度')
            label = next(c for c in look.children if c.name.startswith('正在安装中:'))
            shown = re.match(r'正在安装中:(\d+)%', label.name).group(1) + '%'
            if bar.value == shown:
                self.assertEqual(bar.states, {'readonly'})
                self.assertEqual(bar.location, on_screen(w, MAIN['installPrg']))
                self.assertEqual(label.location, on_screen(w, MAIN['progressLb']))
                break
        else:
            self.fail('the bar and its text disagree: %r %r' % (bar, label))
        # each change of the bar reaches the reader, up to the end
        got = events.until(lambda e: e[0] == 'value' and e[5] == '安装进度' and e[6] == '100%',
                           timeout=90, what='the bar at 100%')
        values = [int(e[6][:-1]) for e in got if e[0] == 'value' and e[5] == '安装进度']
        self.assertEqual(values, sorted(values))
        self.assertGreaterEqual(len(set(values)), 4, values)
        self.assertTrue(all(e[3] == 'progressbar' for e in got if e[5] == '安装进度'))
        iw.wait_page(w, 3, timeout=30)
        got += events.drain()
        # the pages' names: the client area's name changes with them
        names = [e[5] for e in got if e[0] == 'name' and e[2] == 0]
        self.assertIn('安装完成', names)
        look = walk('MainWnd')
        self.assertEqual(look.window.name, '安装完成')
        self.assertEqual(look.named('安装进度').value, '100%')
        self.assertIn('invisible', look.named('安装进度').states)
        self.assert_shown(look, w, [
            ('立即体验', 'pushbutton', {'focusable', 'default'}, 'openProduceBtn')])
        self.assertEqual(run.press_for_exit('closebtn'), 0)

    def test_focus_events_and_the_exit_question(self):
        run = self.start()
        events = self.events('MainWnd', 'ExitTipWnd')
        for _ in range(3):
            iw.key('Tab')
        got = events.until(lambda e: e[0] == 'focus' and e[5] == '立即安装', what='the focus')
        focus = [e for e in got if e[0] == 'focus' and e[2] != 0]
        self.assertEqual([e[5] for e in focus], ['最小化', '关闭', '立即安装'])
        self.assertTrue(all(e[3] == 'pushbutton' and 'focused' in e[4] for e in focus), focus)
        iw.key('shift+Tab')
        iw.key('Return')  # "关闭": the exit question
        prompt = run.wait_prompt('ExitTipWnd.xml')
        got = events.until(lambda e: e[0] == 'focus' and e[1] == 'ExitTipWnd' and e[2] != 0,
                           what="the prompt's focus")
        self.assertEqual(got[-1][5], '否')
        look = walk('ExitTipWnd')
        # a dialog: its caption is its name, its question its description
        self.assertEqual((look.window.role, look.window.name, look.window.value),
                         ('dialog', '温馨提示', '您确定要退出安装吗？'))
        self.assertEqual(look.window.location, (prompt.left, prompt.top, 360, 180))
        self.assertEqual([(c.role, c.name) for c in look.children],
                         [('statictext', '温馨提示'), ('pushbutton', '关闭'),
                          ('statictext', '您确定要退出安装吗？'), ('pushbutton', '是'),
                          ('pushbutton', '否')])
        buttons = PROMPTS['ExitTipWnd.xml'][1]
        for name, states, button in (('关闭', {'focusable'}, 'closebtn'),
                                     ('是', {'focusable'}, 'okBtn'),
                                     ('否', {'focusable', 'focused', 'default'}, 'cancelBtn')):
            with self.subTest(name):
                self.assertEqual(look.named(name).states, states)
                self.assertEqual(look.named(name).location, on_screen(prompt, buttons[button]))
        self.assertEqual(look.focused().name, '否')
        iw.key('Return')  # "否"
        self.assertTrue(run.no_prompt())
        self.assertTrue(run.running())

    def test_a_message_box_says_what_the_package_reported(self):
        self.package_scenario(Scenario().out('Encode=UTF8\r\nProgress=0.3\r\n').sleep(200)
                              .out('Error=磁盘写入失败\r\n'))
        run = self.start()
        run.press_for_page('defaultInstallBtn', 2)
        prompt = run.wait_prompt('MessageBox2Wnd.xml', timeout=60)
        look = walk('MessageBox2Wnd')
        self.assertEqual((look.window.role, look.window.name, look.window.value),
                         ('dialog', '温馨提示', '磁盘写入失败'))
        self.assertEqual([(c.role, c.name, c.states) for c in look.children],
                         [('statictext', '温馨提示', {'readonly'}),
                          ('pushbutton', '关闭', {'focusable', 'focused', 'default'}),
                          ('statictext', '磁盘写入失败', {'readonly'})])
        self.assertEqual(look.named('关闭').location,
                         on_screen(prompt, PROMPTS['MessageBox2Wnd.xml'][1]['closebtn']))
        iw.key('Return')  # its only button, focused from the start
        iw.wait_page(run.window, 0)
        self.assertTrue(run.running())


    def test_a_planted_oleacc_is_never_loaded_while_a_reader_is_served(self):
        # The accessibility library is no known DLL: the installer binds it by its full path.
        # One of its name beside the installer, preferred by Wine if ever loaded by name,
        # leaves a marker when loaded.
        markers = os.path.join(self.work, 'markers')
        os.makedirs(markers)
        shutil.copy(os.path.join(PLANTED, 'oleacc.dll'), self.bin)
        self.env = dict(self.env, PLANTED_MARKER_DIR=winpath(markers),
                        WINEDLLOVERRIDES=os.environ.get('WINEDLLOVERRIDES', '') + ';oleacc=n,b')
        run = self.start()
        events = self.events('MainWnd')
        iw.key('Tab')
        events.until(lambda e: e[0] == 'focus' and e[5] == '最小化', what='the focus')
        self.assertEqual(walk('MainWnd').focused().name, '最小化')  # served: oleacc is bound
        run.press_for_page('customeBtn', 1)
        self.assertEqual(walk('MainWnd').window.name, '自定义安装')
        self.assertEqual(os.listdir(markers), [])


def main():
    global PLANTED
    (installer_case.EXE, installer_case.FAKE, screen_reader.WALKER, installer_case.SHOTS,
     PLANTED) = (os.path.abspath(a) for a in sys.argv[1:6])
    del sys.argv[1:6]
    unittest.main(verbosity=2)


if __name__ == '__main__':
    main()
