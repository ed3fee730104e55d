#!/usr/bin/env python3
"""Checks the skin toolkit's include structure against its layer table.

usage: check_skin_layers.py SKIN_DIR

SKIN_DIR/layers.txt names the layers bottom up ("name: Module Module ...", continued on
indented lines; "#" starts a comment), under "control-modules:" the modules that are controls,
and under "control-users:" those that may know controls only as CControlUI. The check fails
when
  - a file of SKIN_DIR (.h, .cpp) is in no layer, or in two, or a listed module has no file;
  - a file includes a "skin/..." header of a layer above its own;
  - a control includes another control's header that declares none of the classes its own
    classes derive from;
  - a control user includes a control's header other than UIControl.h.
It prints one line per fault and exits 1, or prints a summary and exits 0.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"skin/([A-Za-z0-9_]+)\.h"', re.M)
CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(:[^{;]*)?\{')
CLASS_NAME = re.compile(r'\b(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?[:{]')


def read_table(path):
    entries, name = [], None
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.split('#', 1)[0].rstrip()
            if not line.strip():
                continue
            if not line[0].isspace():
                name, _, rest = line.partition(':')
                entries.append((name.strip(), rest.split()))
            elif entries:
                entries[-1][1].extend(line.split())
    controls, users = [], []
    layers = []
    for name, modules in entries:
        if name == 'control-modules':
            controls = modules
        elif name == 'control-users':
            users = modules
        else:
            layers.append((name, modules))
    return layers, controls, users


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def main():
    skin = sys.argv[1]
    layers, controls, users = read_table(os.path.join(skin, 'layers.txt'))
    faults = []
    level = {}
    for index, (name, modules) in enumerate(layers):
        for module in modules:
            if module in level:
                faults.append('%s: in layers %s and %s' % (module, layers[level[module]][0], name))
            level[module] = index
    files = sorted(f for f in os.listdir(skin) if f.endswith(('.h', '.cpp')))
    present = {os.path.splitext(f)[0] for f in files}
    for module in level:
        if module not in present:
            faults.append('%s: in the table, but there is no %s.h or %s.cpp' % (module, module, module))

    texts = {}
    for f in files:
        with open(os.path.join(skin, f), encoding='utf-8') as handle:
            texts[f] = strip_comments(handle.read())

    # Which module's header declares each class, and which classes each control derives from.
    declared_in = {}
    for f in files:
        if f.endswith('.h'):
            for match in CLASS_NAME.finditer(texts[f]):
                declared_in.setdefault(match.group(1), os.path.splitext(f)[0])
    bases = {}
    for module in controls:
        header = texts.get(module + '.h', '')
        found = set()
        for match in CLASS_HEAD.finditer(header):
            for word in re.findall(r'[A-Za-z_]\w*', match.group(2) or ''):
                if word in declared_in and declared_in[word] != module:
                    found.add(declared_in[word])
        bases[module] = found

    count = 0
    for f in files:
        module = os.path.splitext(f)[0]
        if module not in level:
            faults.append('%s: in no layer of layers.txt' % f)
            continue
        for included in INCLUDE.findall(texts[f]):
            count += 1
            if included == module:
                continue
            if included not in level:
                faults.append('%s includes skin/%s.h, which is in no layer' % (f, included))
                continue
            if level[included] > level[module]:
                faults.append('%s (%s) includes skin/%s.h of the layer above, %s' % (
                    f, layers[level[module]][0], included, layers[level[included]][0]))
            if module in controls and included in controls and included not in bases[module]:
                faults.append('%s includes skin/%s.h, a control it does not derive from' % (
                    f, included))
            if module in users and included in controls and included != 'UIControl':
                faults.append('%s includes skin/%s.h, a control: it should know CControlUI only'
                              % (f, included))

    for fault in faults:
        print(fault)
    if faults:
        print('%d faults' % len(faults))
        return 1
    print('%d files in %d layers, %d includes: every include points down or sideways' % (
        len(files), len(layers), count))
    return 0


if __name__ == '__main__':
    sys.exit(main())
