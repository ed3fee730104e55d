"""Pictures of every window of the real RavellInstaller.exe at one DPI (the four pages of the
main window and the five prompts, see window_tour.py), kept to compare a build with an earlier
one: at 96 DPI a change to the toolkit's scaling must leave every picture as it was.

usage: window_pictures.py RAVELL_INSTALLER_EXE FAKE_PACKAGE_EXE DPI_PROBE_EXE DPI OUT_DIR
                          [REFERENCE_DIR]
  Run with the project's Wine environment started, e.g.
    bash -c '. tools/wine-env.sh; wine_env i686; wine_start; python3 tests/ui/window_pictures.py
             build/bin/RavellInstaller.exe build/win32/tests/fake-package.exe
             build/win32/tests/dpi-probe.exe 96 /tmp/pictures-96; wine_stop'
  Writes OUT_DIR/<stop>.png for each stop. With REFERENCE_DIR, compares each picture with the
  one of the same name there (ImageMagick's compare -metric AE: the count of pixels that
  differ), prints one line per picture and fails when any differs.

  What moves: the install page's animation (progressAnLb, the 160x160 square above the
  progress text) plays in a loop; it is left out of the comparison (window_tour.MOVING). The
  page's progress is held at the package's 50 %, and every picture is taken once two pictures
  half a second apart agree outside what moves.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import installer_case  # noqa: E402
import window_tour  # noqa: E402

OUT = REFERENCE = None


def differing_pixels(name, dpi):
    """compare -metric AE of a stop's picture and its reference, what moves there left out:
    the count of differing pixels, or its complaint (sizes differ)."""
    pictures = []
    for folder in (OUT, REFERENCE):
        picture = os.path.join(folder, name + '.png')
        rects = window_tour.moving_rects(name, dpi)
        if rects:
            picture = window_tour.masked(picture, rects, os.path.join(
                tempfile.mkdtemp(prefix='pictures-'), name + '.png'))
        pictures.append(picture)
    proc = subprocess.run(['/usr/bin/compare', '-metric', 'AE', *pictures, 'null:'],
                          capture_output=True, text=True)
    if proc.returncode in (0, 1):
        return int(float(proc.stderr.split()[0]))
    return proc.stderr.strip()


class Pictures(window_tour.TourCase):
    def stop(self, name, window):
        window_tour.settled_picture(window, os.path.join(OUT, name + '.png'),
                                    window_tour.moving_rects(name, self.dpi))

    def test_every_window(self):
        self.tour()
        if not REFERENCE:
            return
        differ = []
        for name in window_tour.STOPS:
            found = differing_pixels(name, self.dpi)
            print('%-28s %s' % (name, found))
            if found != 0:
                differ.append(name)
        self.assertEqual(differ, [], 'pictures unlike their references in %s' % REFERENCE)


def main():
    global OUT, REFERENCE
    args = sys.argv[1:]
    installer_case.EXE, installer_case.FAKE, window_tour.PROBE = map(os.path.abspath, args[:3])
    Pictures.dpi = int(args[3])
    OUT = os.path.abspath(args[4])
    REFERENCE = os.path.abspath(args[5]) if len(args) > 5 else None
    os.makedirs(OUT, exist_ok=True)
    del sys.argv[1:]
    unittest.main(verbosity=2)


if __name__ == '__main__':
    main()
