"""Wine prefixes whose screen has another DPI, beside the project's prefix (WINEPREFIX): the
high-DPI window tests run the installer there and never change the prefix other tests share.

Wine reads the DPI from HKCU\\Control Panel\\Desktop LogPixels (the machine's value under
HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts only where the
user has none), once per process, when the process starts."""
import contextlib
import os
import subprocess

from wine_programs import wine, wine_output

ENV_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'wine-env.sh')
DESKTOP = 'HKCU\\Control Panel\\Desktop'


def _arch():
    return 'i686' if os.environ.get('WINEARCH') == 'win32' else 'x86_64'


def _start_server(prefix):
    """(Re)starts the prefix's wineserver and its services on our display; creates the prefix
    the way the project's own is created on first use."""
    subprocess.run(['bash', '-c', '. "$0"; wine_env "$1"; wine_prefix_start', ENV_SH, _arch()],
                   env=dict(os.environ, TALLOWMERE_WINEPREFIX=prefix), check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def _stop_server(prefix):
    subprocess.run([os.environ['WINESERVER'], '-k'], env=dict(os.environ, WINEPREFIX=prefix),
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


@contextlib.contextmanager
def screen_dpi(dpi, probe=None):
    """Within it, WINEPREFIX is "<the project's prefix>-dpi<dpi>", its wineserver running and
    its screen at dpi. With probe (dpi-probe.exe), checks that a program started there sees
    that DPI, and fails otherwise."""
    base = os.environ['WINEPREFIX']
    prefix = '%s-dpi%d' % (base, dpi)
    _start_server(prefix)
    os.environ['WINEPREFIX'] = prefix
    try:
        proc = wine('reg', 'add', DESKTOP, '/v', 'LogPixels', '/t', 'REG_DWORD', '/d', str(dpi),
                    '/f')
        if proc.returncode != 0:
            raise AssertionError('cannot set LogPixels in %s: %r' % (prefix, proc.stderr))
        _start_server(prefix)  # the desktop and the services read it again
        if probe:
            seen = dict(line.split('\t', 1) for line in
                        wine_output(probe).decode().splitlines() if '\t' in line)
            for what in ('logpixels', 'system', 'window'):
                if seen.get(what) != str(dpi):
                    raise AssertionError('the prefix %s shows %s DPI %r instead of %d: %r' % (
                        prefix, what, seen.get(what), dpi, seen))
        yield prefix
    finally:
        _stop_server(prefix)
        os.environ['WINEPREFIX'] = base
