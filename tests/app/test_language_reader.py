"""The reader of "language.json" goes into an installer exactly when its skin has the file.

Two real builds of RavellInstaller.exe: the shipped one, from skin/data (no language file),
and its twin from the language test skin (tests/app/data/langskin, with one). For each, the
skin package in its resources and the linker's map of its link agree: the shipped installer
carries neither the language file nor the JSON reader (jsoncpp, the standard streams and
locales), the twin carries both. The twin, run under Wine, shows the install button's text
("%{2}" in its skin) in the language asked for with -language.

usage: test_language_reader.py SHIPPED_EXE SHIPPED_MAP LANGSKIN_EXE LANGSKIN_MAP
                               FAKE_PACKAGE_EXE SCREENSHOT_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ui'))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import installer_window as iw  # noqa: E402
import installer_case  # noqa: E402
from installer_window import Installer  # noqa: E402

SHIPPED = SHIPPED_MAP = LANGSKIN = LANGSKIN_MAP = SHOTS = None

SEVEN_ZIP_SIGNATURE = b"7z\xbc\xaf'\x1c"


def package_names(exe):
    """The file names in the skin package that an executable carries (its one 7z archive)."""
    with open(exe, 'rb') as f:
        data = f.read()
    # The signature also stands in the decoder's constants: the archive is where it is followed
    # by a start header with its right CRC (over the next header's offset, size and CRC).
    starts = [m.start() for m in re.finditer(re.escape(SEVEN_ZIP_SIGNATURE), data)
              if int.from_bytes(data[m.start() + 8:m.start() + 12], 'little') ==
              zlib.crc32(data[m.start() + 12:m.start() + 32]) and
              any(data[m.start() + 12:m.start() + 32])]
    assert len(starts) == 1, '%s carries %d 7z archives' % (exe, len(starts))
    start = starts[0]
    offset = int.from_bytes(data[start + 12:start + 20], 'little')
    size = int.from_bytes(data[start + 20:start + 28], 'little')
    with tempfile.TemporaryDirectory() as work:
        archive = os.path.join(work, 'skin.7z')
        with open(archive, 'wb') as f:
            f.write(data[start:start + 32 + offset + size])
        listing = subprocess.run(['7zz', 'l', '-ba', '-slt', archive], capture_output=True,
                                 check=True).stdout.decode('utf-8')
    return [line[len('Path = '):] for line in listing.splitlines() if line.startswith('Path = ')]


def linked_files(map_path):
    """The object files and archive members that the link placed into the executable."""
    with open(map_path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    memory_map = text[text.index('Linker script and memory map'):]
    files = set()
    for line in memory_map.splitlines():
        parts = line.split()
        if len(parts) >= 4 and parts[0].startswith('.') and parts[1].startswith('0x') and \
                parts[2].startswith('0x') and int(parts[2], 16) > 0:
            files.add(os.path.basename(' '.join(parts[3:])))
    return files


def loaded_objects(map_path):
    """The object files the link took in (its LOAD lines), archives' members left out."""
    with open(map_path, encoding='utf-8', errors='replace') as f:
        return {os.path.basename(line.split(None, 1)[1].strip()) for line in f
                if line.startswith('LOAD ') and line.rstrip().endswith('.obj')}


def blue(rgb):
    r, g, b = rgb
    return b > 200 and r < 120


def has_member(files, archive, member=''):
    return any(f.startswith(archive + '(' + member) for f in files)


class ReaderFollowsTheSkin(unittest.TestCase):
    def test_each_build_links_what_its_skin_needs(self):
        cases = [  # (executable, its map, whether its skin has a language file)
            (SHIPPED, SHIPPED_MAP, False),
            (LANGSKIN, LANGSKIN_MAP, True),
        ]
        for exe, map_path, with_file in cases:
            with self.subTest(exe=os.path.basename(exe)):
                names = [n.lower() for n in package_names(exe)]
                self.assertIn('mainwnd.xml', names)
                self.assertEqual('language.json' in names, with_file)
                files = linked_files(map_path)
                self.assertEqual('LanguageTexts.cpp.obj' in files, with_file)
                # The stand-in is linked, though what it holds may all be left out as unused
                # (the x86_64 link keeps none of it): its LOAD line shows it.
                loaded = loaded_objects(map_path)
                self.assertEqual('LanguageTextsAbsent.cpp.obj' in loaded, not with_file)
                self.assertEqual('LanguageTexts.cpp.obj' in loaded, with_file)
                self.assertEqual(has_member(files, 'libjsoncpp.a', 'json_reader'), with_file)
                # jsoncpp's reader is what brings in the standard streams and locales.
                self.assertEqual(has_member(files, 'libstdc++.a', 'sstream-inst'), with_file)
                self.assertEqual(has_member(files, 'libstdc++.a', 'locale_init'), with_file)
                # Both windows apply languages through the same code.
                self.assertTrue(has_member(files, 'libapp_lib.a', 'LanguageFile'))


class LanguageSkinTexts(installer_case.InstallerCase):
    work_prefix = 'lang-'

    def button_picture(self, language, name):
        """The install button of page 0 in a run with -language=LANGUAGE, as RGB bytes."""
        run = Installer(self.exe, '-language=%d' % language, env=self.env)
        self.runs.append(run)
        window = run.wait_window()
        # Painted: the install button's blue beside its text (whose width depends on the
        # language, so the page test's pixel in its middle will not do).
        iw.wait_for(lambda: blue(window.pixels([(210, 238)])[0]), 30, 'the install button')
        # The pointer away from every control, so that nothing is hot.
        subprocess.run(['xdotool', 'mousemove', str(window.left + 5),
                        str(window.top + window.height - 5)], check=True)
        time.sleep(1)
        window.screenshot(os.path.join(SHOTS, 'language-skin-%s.png' % name))
        left, top, right, bottom = iw.MAIN['defaultInstallBtn']
        picture = subprocess.run(
            ['/usr/bin/import', '-window', 'root', '-crop', '%dx%d+%d+%d' % (
                right - left, bottom - top, window.left + left, window.top + top),
             '+repage', '-depth', '8', 'rgb:-'], capture_output=True, check=True).stdout
        run.kill()
        return picture

    def test_the_button_text_follows_the_language(self):
        english = self.button_picture(0, 'en-US')
        german = self.button_picture(5, 'de-DE')
        english_again = self.button_picture(0, 'en-US-again')
        # The same language paints the same; "Install now" is not "Jetzt installieren".
        self.assertTrue(english == english_again, 'the English button changed between runs')
        self.assertTrue(english != german, 'the button looks the same in English and German '
                        '(see language-skin-*.png in %s)' % SHOTS)


def main():
    global SHIPPED, SHIPPED_MAP, LANGSKIN, LANGSKIN_MAP, SHOTS
    SHIPPED, SHIPPED_MAP, LANGSKIN, LANGSKIN_MAP, fake, SHOTS = (
        os.path.abspath(a) for a in sys.argv[1:7])
    del sys.argv[1:7]
    installer_case.EXE, installer_case.FAKE = LANGSKIN, fake
    unittest.main(verbosity=2)


if __name__ == '__main__':
    main()
