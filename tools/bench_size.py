"""Size benchmark: what each part of RavellInstaller.exe costs, from the linker's map.

Every input section the linker placed into a section of the stripped file (code, data,
constants, unwind tables, import tables, resources, relocations) is charged to the part it
came from; the file's headers and the padding between sections and between input sections
make up the rest. The sum is the size of the stripped executable, checked against 1.5 MB
(1,500,000 bytes).

With --skin DIR PACKAGE it also prints what the skin package holds: the documents and the
pictures of the skin folder DIR at 1x and as their twins at 2x ("name@2x.png"), their size
as files, and the packed size of PACKAGE with the share of the 2x pictures (the folder packed
again without them, with the package's own 7z options).

usage: bench_size.py [--skin DIR PACKAGE] MAP EXE [MAP EXE]...
       (the first pair is the release installer, judged against the target; further pairs,
       such as a build whose skin has a language file, are printed for comparison)
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bench_report import report  # noqa: E402

LIMIT = 1_500_000
MOONSHOT = 1_200_000

# Output sections that the stripped file carries no bytes for: debugging sections (removed by
# stripping) and the zero-filled data (.bss), which only takes address space.
NOT_IN_FILE = re.compile(r'^\.(z?debug|stab|bss)')

# The parts, in the order printed, and the rows of "our code" (its libraries).
PARTS = ['our code', 'libcurl', 'standard library', 'jsoncpp', 'LZMA decoder', 'stb_image',
         'skin package', 'icon and manifest', 'system DLL imports', 'relocations']
OUR_LIBRARIES = ['app', 'download', 'install', 'skin', 'sys', 'ui', 'late binding']

STANDARD_LIBRARIES = ('libstdc++', 'libsupc++', 'libgcc', 'libmingwex', 'libmingw32',
                      'libmsvcrt', 'libpthread', 'libwinpthread', 'libmoldname')
STANDARD_OBJECTS = ('crt2', 'crtbegin', 'crtend', 'dllcrt2')

INPUT_SECTION = re.compile(r'^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(.+)$')
INPUT_NAME_ONLY = re.compile(r'^ (\S+)$')
INPUT_REST = re.compile(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(.+)$')
LINKER_DATA = re.compile(r'^(BYTE|SHORT|LONG|QUAD|SQUAD|FILL)\b')
OUTPUT_SECTION = re.compile(r'^(\.\S+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+))?')


def archive_and_member(origin):
    """('libfoo.a', 'member.o') for 'path/libfoo.a(member.o)', (file name, '') otherwise."""
    match = re.match(r'^(.*)\(([^()]*)\)$', origin)
    if match:
        return os.path.basename(match.group(1)), match.group(2)
    return os.path.basename(origin), ''


def classify(origin, section):
    """(part, row of our code or None) for an input section of the given origin."""
    if origin == 'dll stuff' or section == '.reloc':
        return 'relocations', None
    archive, member = archive_and_member(origin)
    if archive.endswith('.res'):
        return ('icon and manifest' if archive.startswith('Installer.') else 'skin package'), None
    if archive == 'libcurl.a':
        return 'libcurl', None
    if archive == 'libjsoncpp.a':
        return 'jsoncpp', None
    if archive == 'liblzma7z.a':
        return 'LZMA decoder', None
    if archive == 'libskin_lib.a' and member.startswith('ImageDecode.'):
        return 'stb_image', None  # stb_image is compiled into the image decoder, and only there
    match = re.match(r'^lib(\w+)_lib\.a$', archive)
    if match:
        return 'our code', match.group(1)
    if archive.startswith(STANDARD_LIBRARIES) or archive.startswith(STANDARD_OBJECTS):
        return 'standard library', None
    if '/latebind/' in origin:
        return 'our code', 'late binding'  # the late-binding stubs and their import slots
    if archive.endswith('.a'):
        return 'system DLL imports', None  # the import libraries of the system DLLs
    if archive.endswith('.obj') or archive.endswith('.o'):
        return 'our code', 'app'  # the entry point, compiled into the executable itself
    return 'other', None


def read_map(path):
    """{(part, row): bytes} of the input sections placed into the stripped file."""
    sizes = {}
    with open(path, encoding='utf-8', errors='replace') as f:
        lines = f.read().splitlines()
    try:
        start = lines.index('Linker script and memory map')
    except ValueError:
        sys.exit('%s is no linker map' % path)
    in_file = False
    pending = None
    for line in lines[start + 1:]:
        if line.startswith('.'):
            output = OUTPUT_SECTION.match(line)
            in_file = bool(output) and not NOT_IN_FILE.match(output.group(1))
            pending = None
            continue
        if not in_file:
            continue
        match = INPUT_SECTION.match(line)
        if match:
            section, size, origin = match.group(1), int(match.group(3), 16), match.group(4)
        elif pending and INPUT_REST.match(line):
            rest = INPUT_REST.match(line)
            section, size, origin = pending, int(rest.group(2), 16), rest.group(3)
        else:
            name = INPUT_NAME_ONLY.match(line)
            pending = name.group(1) if name and not name.group(1).startswith('*') else None
            continue
        pending = None
        if size == 0 or NOT_IN_FILE.match(section) or LINKER_DATA.match(origin):
            continue  # words the linker script itself puts in count with the padding
        key = classify(origin.strip(), section)
        sizes[key] = sizes.get(key, 0) + size
    return sizes


def table(map_path, exe_path):
    """Prints the table of one executable; returns its stripped size."""
    sizes = read_map(map_path)
    total = os.path.getsize(exe_path)
    by_part = {}
    for (part, _), size in sizes.items():
        by_part[part] = by_part.get(part, 0) + size
    print('%s (%s)' % (os.path.basename(exe_path), os.path.relpath(exe_path)))
    print('  %-34s %10s %9s' % ('part', 'bytes', 'KB'))
    for part in PARTS + sorted(set(by_part) - set(PARTS)):
        size = by_part.get(part, 0)
        print('  %-34s %10d %9.1f' % (part, size, size / 1024))
        if part == 'our code':
            for row in OUR_LIBRARIES:
                if sizes.get((part, row)):
                    print('    %-32s %10d %9.1f' % (row, sizes[(part, row)],
                                                    sizes[(part, row)] / 1024))
    rest = total - sum(by_part.values())
    print('  %-34s %10d %9.1f' % ('headers and alignment', rest, rest / 1024))
    print('  %-34s %10d %9.1f   (%.3f MB; target <= %.1f MB, moonshot <= %.1f MB)' % (
        'total, stripped', total, total / 1024, total / 1e6, LIMIT / 1e6, MOONSHOT / 1e6))
    print()
    return total


def skin_7z_options():
    """The 7z options of the skin packages, as cmake/SkinArchive.cmake sets them."""
    with open(os.path.join(os.path.dirname(HERE), 'cmake', 'SkinArchive.cmake')) as f:
        text = f.read()
    match = re.search(r'set\(SKIN_7Z_OPTIONS\s+([^)]*)\)', text)
    if not match:
        sys.exit('no SKIN_7Z_OPTIONS in cmake/SkinArchive.cmake')
    return shlex.split(match.group(1))


def skin_table(folder, package):
    """Prints the files of the skin folder by kind and the packed package with the share of
    the 2x pictures."""
    kinds = {'documents and other files': [0, 0], 'pictures at 1x': [0, 0],
             'pictures at 2x (name@2x.png)': [0, 0]}
    twins = []
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            if name.endswith('@2x.png'):
                kind = 'pictures at 2x (name@2x.png)'
                twins.append(os.path.relpath(path, folder))
            elif name.endswith('.png'):
                kind = 'pictures at 1x'
            else:
                kind = 'documents and other files'
            kinds[kind][0] += 1
            kinds[kind][1] += os.path.getsize(path)
    packed = os.path.getsize(package)
    with tempfile.TemporaryDirectory(prefix='bench-size-') as work:
        copy = os.path.join(work, 'skin')
        shutil.copytree(folder, copy)
        for rel in twins:
            os.remove(os.path.join(copy, rel))
        without = os.path.join(work, 'without-2x.7z')
        subprocess.run(['7zz', 'a'] + skin_7z_options() + [without, '.'], cwd=copy, check=True)
        packed_1x = os.path.getsize(without)
    print('skin package (%s, from %s)' % (os.path.relpath(package), os.path.relpath(folder)))
    print('  %-34s %10s %9s %7s' % ('files', 'bytes', 'KB', 'count'))
    for kind, (count, size) in kinds.items():
        print('  %-34s %10d %9.1f %7d' % (kind, size, size / 1024, count))
    total = sum(size for _, size in kinds.values())
    print('  %-34s %10d %9.1f' % ('unpacked, all', total, total / 1024))
    print('  %-34s %10d %9.1f' % ('packed (7z, solid LZMA2)', packed, packed / 1024))
    print('  %-34s %10d %9.1f' % ('  of which the 2x pictures', packed - packed_1x,
                                   (packed - packed_1x) / 1024))
    print()


def main():
    args = sys.argv[1:]
    skin = None
    if args[:1] == ['--skin']:
        if len(args) < 3:
            sys.exit(__doc__)
        skin, args = args[1:3], args[3:]
    if not args or len(args) % 2:
        sys.exit(__doc__)
    totals = [table(args[i], args[i + 1]) for i in range(0, len(args), 2)]
    if skin:
        skin_table(*skin)
    return report([('RavellInstaller.exe MB (stripped)', totals[0] / 1e6, LIMIT / 1e6)])


if __name__ == '__main__':
    sys.exit(main())
