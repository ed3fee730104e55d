#!/usr/bin/env python3
"""Makes late-binding import libraries for system DLLs outside the known DLLs.

A program linked with them binds each DLL on the first call of one of its functions, by the
DLL's full path in the system folder (sys/LateBinding.c), instead of at start, before any code
of its own has run, through the loader's search order. The libraries get the usual names
(libwinhttp.a ...), so a link that searches OUTDIR first takes them instead of the ordinary
import libraries, for our code and for the third-party libraries alike.

Each function F of DLL D becomes one archive member holding
  - the import slot "__imp_F" (what declarations marked dllimport call through), in section
    .lbslot, which first points at the stub below;
  - the thunk "F" (what plain declarations call): a jump through the slot;
  - the stub: the function's record in a register, then the common first-call path;
  - the record {slot, name, DLL} in section .lbent, read by the program and by
    tests/security/check_pe.py.
The DLL's record {file name, module} is one member per DLL, and the first-call path
(sys/LateBinding.c and sys/LateBindingThunk-ARCH.S) is a member of every library: the linker
takes it from whichever library needs it first.

usage: make-late-binding-libs.py ARCH OUTDIR DLL...        (ARCH: i686 or x86_64)
"""
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = [os.path.join(ROOT, 'sys', 'LateBinding.c'), os.path.abspath(__file__)]


GUID_EXPORT = re.compile(r'(IID|CLSID|LIBID|DIID|GUID)_')


def export_name_any(thunk):
    """The exported name of a thunk symbol of either architecture."""
    return re.sub(r'@\d+$', '', thunk[1:] if thunk.startswith('_') else thunk)


def exports(triple, dll):
    """(thunk symbol, slot symbol) of every function the ordinary import library names."""
    lib = f'/usr/{triple}/lib/lib{dll}.a'
    if not os.path.isfile(lib):
        sys.exit(f'no import library for {dll}')
    out = subprocess.run([f'{triple}-nm', '-g', '--defined-only', lib], check=True,
                         capture_output=True, text=True).stdout
    pairs, thunks, slots = [], set(), set()
    for line in out.splitlines() + ['']:
        fields = line.split()
        if not fields or line.endswith(':'):  # a new archive member
            for slot in slots:
                thunk = slot[len('__imp_'):]
                # A function; data exports have no thunk. GUIDs a DLL exports (IID_..., which
                # mingw's x86_64 oleacc.def lists as functions) are data the program takes
                # from libuuid: a thunk of that name would clash with it at link time.
                if thunk in thunks and not GUID_EXPORT.match(export_name_any(thunk)):
                    pairs.append((thunk, slot))
            thunks, slots = set(), set()
        elif len(fields) == 3 and fields[1] == 'T':
            thunks.add(fields[2])
        elif len(fields) == 3 and fields[1] == 'I' and fields[2].startswith('__imp_'):
            slots.add(fields[2])
    return sorted(set(pairs))


def export_name(arch, thunk):
    """The name GetProcAddress knows: without the i686 underscore and stdcall suffix."""
    if arch == 'i686':
        thunk = re.sub(r'@\d+$', '', thunk[1:])
    return thunk


def function_asm(arch, dll, thunk, slot, name):
    word, jump, load = ('.long', 'jmp\t*"{s}"', 'movl\t$.Lentry, %eax') if arch == 'i686' else \
        ('.quad', 'jmp\t*"{s}"(%rip)', 'leaq\t.Lentry(%rip), %rax')
    align = 2 if arch == 'i686' else 3
    return f'''\t.text
\t.globl\t"{thunk}"
"{thunk}":
\t{jump.format(s=slot)}
.Lstub:
\t{load}
\tjmp\t__late_bind_thunk
\t.section\t.lbslot,"w"
\t.p2align\t{align}
\t.globl\t"{slot}"
"{slot}":
\t{word}\t.Lstub
\t.section\t.lbent,"dr"
\t.p2align\t{align}
.Lentry:
\t{word}\t"{slot}", .Lname, __late_dll_{dll}
\t.section\t.rdata,"dr"
.Lname:
\t.asciz\t"{name}"
'''


def dll_asm(arch, dll):
    word = '.long' if arch == 'i686' else '.quad'
    align = 2 if arch == 'i686' else 3
    return f'''\t.data
\t.p2align\t{align}
\t.globl\t__late_dll_{dll}
__late_dll_{dll}:
\t{word}\t.Lfile, 0
\t.section\t.rdata,"dr"
.Lfile:
\t.asciz\t"{dll}.dll"
'''


def run(command):
    subprocess.run(command, check=True)


def main():
    arch, out, dlls = sys.argv[1], sys.argv[2], sys.argv[3:]
    triple = f'{arch}-w64-mingw32'
    thunk_source = os.path.join(ROOT, 'sys', f'LateBindingThunk-{arch}.S')
    digest = hashlib.sha1()
    for path in SOURCES + [thunk_source]:
        with open(path, 'rb') as f:
            digest.update(f.read())
    digest.update(' '.join(dlls).encode())
    stamp = os.path.join(out, '.stamp')
    if os.path.isfile(stamp) and open(stamp).read() == digest.hexdigest():
        return
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with tempfile.TemporaryDirectory() as work:
        common = [os.path.join(work, 'latebind.o'), os.path.join(work, 'latebindthunk.o')]
        run([f'{triple}-gcc', '-O2', '-Wall', '-Wextra', '-DUNICODE', '-D_WIN32_WINNT=0x0601',
             '-c', SOURCES[0], '-o', common[0]])
        run([f'{triple}-gcc', '-c', thunk_source, '-o', common[1]])
        jobs = []
        members = {}
        for dll in dlls:
            folder = os.path.join(work, dll)
            os.makedirs(folder)
            sources = [(os.path.join(folder, 'dll.s'), dll_asm(arch, dll))]
            for index, (thunk, slot) in enumerate(exports(triple, dll)):
                sources.append((os.path.join(folder, f'f{index:04d}.s'),
                                function_asm(arch, dll, thunk, slot, export_name(arch, thunk))))
            members[dll] = []
            for path, text in sources:
                with open(path, 'w') as f:
                    f.write(text)
                members[dll].append(path[:-2] + '.o')
                jobs.append([f'{triple}-as', path, '-o', path[:-2] + '.o'])
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            list(pool.map(run, jobs))
        for dll in dlls:
            run([f'{triple}-ar', 'rcs', os.path.join(out, f'lib{dll}.a')] + common + members[dll])
    with open(stamp, 'w') as f:
        f.write(digest.hexdigest())


if __name__ == '__main__':
    main()
