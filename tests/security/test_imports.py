"""What the installer binds, read from its files without running them:
- the loader brings in only the system's known DLLs before any of its code runs, which always
  come from the system folder; every other system DLL it uses is bound on first use, by its
  full path in the system folder;
- before binding, every late or delayed import slot points into the program's own code (a slot
  holding 0 jumps nowhere on the first call);
- nothing it binds, at start or late, is missing from Windows 7 SP1 without updates.

usage: test_imports.py EXE...       (the test build's and the release build's installer)
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_image import PeImage  # noqa: E402

# The known DLLs of the supported Windows versions (the session manager's list; ntdll and
# kernelbase are in every process anyway).
KNOWN_DLLS = {
    'advapi32.dll', 'clbcatq.dll', 'combase.dll', 'comdlg32.dll', 'coml2.dll', 'difxapi.dll',
    'gdi32.dll', 'gdiplus.dll', 'imagehlp.dll', 'imm32.dll', 'kernel32.dll', 'msctf.dll',
    'msvcrt.dll', 'normaliz.dll', 'nsi.dll', 'ole32.dll', 'oleaut32.dll', 'psapi.dll',
    'rpcrt4.dll', 'sechost.dll', 'setupapi.dll', 'shcore.dll', 'shell32.dll', 'shlwapi.dll',
    'user32.dll', 'wldap32.dll', 'ws2_32.dll', 'ntdll.dll', 'kernelbase.dll',
}
# Used by the installer and bound late: none may be in the import table.
LATE_BOUND = ['winhttp.dll', 'crypt32.dll', 'bcrypt.dll', 'wintrust.dll', 'msimg32.dll',
              'netapi32.dll', 'wtsapi32.dll', 'winmm.dll', 'secur32.dll', 'oleacc.dll']

# Functions that Windows 7 SP1 without updates lacks although the compiler's headers declare
# them for it (without a version guard): the headers alone cannot tell.
NEWER_THAN_WINDOWS_7 = {
    'SetDefaultDllDirectories', 'AddDllDirectory', 'RemoveDllDirectory',  # KB2533623
    'GetSystemTimePreciseAsFileTime', 'CreateFile2', 'GetCurrentThreadStackLimits',
    'SetThreadInformation', 'GetProcessInformation', 'SetProcessInformation',
    'GetDpiForWindow', 'GetDpiForSystem', 'SetThreadDpiAwarenessContext',
    'SetProcessDpiAwarenessContext', 'GetDpiForMonitor', 'SetProcessDpiAwareness',
    'AdjustWindowRectExForDpi', 'GetSystemMetricsForDpi', 'EnableNonClientDpiScaling',
    'BCryptHash',
}
# Headers that declare what the installer and its libraries import.
HEADERS = ['winsock2.h', 'ws2tcpip.h', 'windows.h', 'winternl.h', 'shellapi.h', 'shlobj.h',
           'shlwapi.h', 'commctrl.h', 'objbase.h', 'oleauto.h', 'wincrypt.h', 'wintrust.h',
           'softpub.h', 'mscat.h', 'bcrypt.h', 'winhttp.h', 'lm.h', 'wtsapi32.h', 'mmsystem.h',
           'iphlpapi.h', 'userenv.h', 'psapi.h', 'uxtheme.h', 'sspi.h', 'schannel.h',
           'tlhelp32.h', 'sddl.h', 'aclapi.h', 'accctrl.h', 'winuser.h', 'dbghelp.h', 'oleacc.h']

EXES = []


def undeclared(compiler, names, version):
    """The names the compiler's headers do not declare for the given _WIN32_WINNT."""
    source = ['#define SECURITY_WIN32', '#define WIN32_LEAN_AND_MEAN']
    source += [f'#include <{h}>' for h in HEADERS]
    sentinel = 'NoFunctionOfThisName'  # proves that the compiler got as far as the names
    source += ['void probe() {'] + [f'  (void)&{n};' for n in list(names) + [sentinel]] + ['}']
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, 'probe.cpp')
        with open(path, 'w') as f:
            f.write('\n'.join(source) + '\n')
        out = subprocess.run([compiler, '-fsyntax-only', '-fmax-errors=0', '-w', '-DUNICODE',
                              f'-D_WIN32_WINNT={version:#06x}', f'-DWINVER={version:#06x}',
                              f'-DNTDDI_VERSION={version:#06x}0000', path],
                             capture_output=True, text=True,
                             env=dict(os.environ, LC_ALL='C')).stderr
    missing = set(re.findall(r"['\u2018](\w+)['\u2019] was not declared", out))
    other = [line for line in out.splitlines() if 'error' in line and 'was not declared' not in line]
    if sentinel not in missing or other:
        raise RuntimeError('the header probe did not compile:\n' + out[-3000:])
    return missing - {sentinel}


def bound_names(image):
    """{function name: dll} of everything the program binds: at start, delayed and late."""
    names = {}
    for dll, functions in image.imports().items():
        for name in functions:
            names[name] = dll
    for dll, functions in image.delay_imports():
        for name, _ in functions:
            names[name] = dll
    for dll, name, _ in image.late_bindings():
        names[name] = dll
    return names


class ImportTableTest(unittest.TestCase):
    def test_only_known_dlls_are_imported(self):
        for exe in EXES:
            with self.subTest(exe=exe):
                names = set(PeImage(exe).imports())
                self.assertIn('kernel32.dll', names)  # the table was read at all
                self.assertEqual(names - KNOWN_DLLS, set())

    def test_late_bound_dlls_are_bound_late(self):
        # They are used: their functions have late-binding or delay-import records, not import
        # entries.
        for exe in EXES:
            image = PeImage(exe)
            late = {dll for dll, _, _ in image.late_bindings()}
            late |= {dll for dll, _ in image.delay_imports()}
            for dll in LATE_BOUND:
                with self.subTest(exe=exe, dll=dll):
                    self.assertIn(dll, late)
                    self.assertNotIn(dll, image.imports())


class SlotsBeforeBindingTest(unittest.TestCase):
    """The first call of a late or delayed import jumps to the slot's first value: it must be
    the program's own code (the stub that binds), never 0 or data."""

    def test_every_slot_points_into_code(self):
        for exe in EXES:
            image = PeImage(exe)
            slots = [(dll, name, value) for dll, name, value in image.late_bindings()]
            slots += [(dll, name, value) for dll, functions in image.delay_imports()
                      for name, value in functions]
            with self.subTest(exe=exe):
                self.assertTrue(slots, 'no late-bound function found')
            for dll, name, value in slots:
                with self.subTest(exe=exe, function=f'{dll}!{name}'):
                    self.assertTrue(image.is_code(value), f'slot holds {value:#x}')


class ImportFloorTest(unittest.TestCase):
    """Windows 7 SP1 without updates starts the program and has every function it calls."""

    def test_nothing_newer_than_windows_7(self):
        for exe in EXES:
            image = PeImage(exe)
            triple = 'x86_64' if image.pe32plus else 'i686'
            compiler = f'{triple}-w64-mingw32-g++'
            # The C runtime's own imports (msvcrt.dll) are the compiler's business.
            names = {n: dll for n, dll in bound_names(image).items()
                     if dll != 'msvcrt.dll' and not n.startswith('#')}
            with self.subTest(exe=exe):
                self.assertIn('CreateFileW', names)  # the tables were read at all
                old = undeclared(compiler, sorted(names), 0x0601)
                new = undeclared(compiler, sorted(names), 0x0A00)
                newer = sorted((old - new) | (set(names) & NEWER_THAN_WINDOWS_7))
                self.assertEqual([f'{names[n]}!{n}' for n in newer], [])
                unknown = sorted(old & new)
                if unknown:  # undocumented or CRT-internal: reported, not judged
                    print(f'{os.path.basename(exe)}: not declared by any header: '
                          + ' '.join(f'{names[n]}!{n}' for n in unknown))


if __name__ == '__main__':
    EXES.extend(sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
