"""A reader for the parts of a PE file (PE32 or PE32+) that say what the program binds: its
sections, its import table, its delay-import table and its late-binding records (the sections
.lbslot and .lbent that tools/make-late-binding-libs.py lays out)."""
import re
import struct

IMAGE_SCN_MEM_EXECUTE = 0x20000000


class PeImage:
    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        pe = struct.unpack_from('<I', self.data, 0x3c)[0]
        if self.data[pe:pe + 4] != b'PE\0\0':
            raise ValueError(f'{path}: not a PE file')
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from(
            '<HHIIIHH', self.data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from('<H', self.data, optional)[0]
        self.pe32plus = magic == 0x20b
        self.pointer_size = 8 if self.pe32plus else 4
        if self.pe32plus:
            self.image_base = struct.unpack_from('<Q', self.data, optional + 24)[0]
            directories = optional + 112
        else:
            self.image_base = struct.unpack_from('<I', self.data, optional + 28)[0]
            directories = optional + 96
        count = struct.unpack_from('<I', self.data, directories - 4)[0]
        self.directories = [struct.unpack_from('<II', self.data, directories + 8 * i)
                            for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, vsize, rva, raw_size, raw, _, _, _, _, flags = struct.unpack_from(
                '<8sIIIIIIHHI', self.data, table + 40 * i)
            self.sections.append({'name': name.rstrip(b'\0').decode('ascii', 'replace'),
                                  'rva': rva, 'size': max(vsize, raw_size), 'raw': raw,
                                  'raw_size': raw_size, 'flags': flags})

    # --- addresses -------------------------------------------------------------------------
    def section_at(self, rva):
        for s in self.sections:
            if s['rva'] <= rva < s['rva'] + s['size']:
                return s
        return None

    def is_code(self, va):
        """True when the address lies in an executable section of the file."""
        s = self.section_at(va - self.image_base)
        return bool(s and s['flags'] & IMAGE_SCN_MEM_EXECUTE)

    def read(self, rva, size):
        s = self.section_at(rva)
        if s is None:
            raise ValueError(f'address {rva:#x} is in no section')
        offset = rva - s['rva']
        if offset >= s['raw_size']:
            return b'\0' * size
        return self.data[s['raw'] + offset:s['raw'] + offset + size].ljust(size, b'\0')

    def pointer(self, rva):
        return struct.unpack('<Q' if self.pe32plus else '<I', self.read(rva, self.pointer_size))[0]

    def string(self, rva):
        s = self.section_at(rva)
        if s is None:
            raise ValueError(f'string at {rva:#x} is in no section')
        start = s['raw'] + rva - s['rva']
        return self.data[start:self.data.index(b'\0', start)].decode('ascii')

    def section(self, name):
        return next((s for s in self.sections if s['name'] == name), None)

    # --- what the program binds ------------------------------------------------------------
    def imports(self):
        """{dll name (lower case): [function names]} of the import table, bound at start."""
        rva, size = self.directories[1] if len(self.directories) > 1 else (0, 0)
        result = {}
        while rva and size:
            lookup, _, _, name, first = struct.unpack('<IIIII', self.read(rva, 20))
            if not name:
                break
            dll = self.string(name).lower()
            result.setdefault(dll, []).extend(self._names(lookup or first))
            rva += 20
        return result

    def _names(self, rva):
        names = []
        flag = 1 << (8 * self.pointer_size - 1)
        while True:
            entry = self.pointer(rva)
            if not entry:
                return names
            names.append(f'#{entry & 0xffff}' if entry & flag else self.string((entry & 0x7fffffff) + 2))
            rva += self.pointer_size

    def delay_imports(self):
        """[(dll, [(function name, first slot value)])] of the delay-import tables: those the
        delay-import directory names, or, where the linker left the directory empty (GNU ld
        with dlltool's delay-load libraries), the descriptors found by their DLL names."""
        return [self._delay_descriptor(rva) for rva in self._delay_descriptors()]

    def _delay_descriptors(self):
        if len(self.directories) > 13 and self.directories[13][0]:
            rva = self.directories[13][0]
            while struct.unpack('<I', self.read(rva + 4, 4))[0]:
                yield rva
                rva += 32
            return
        for match in re.finditer(rb'[A-Za-z0-9_.-]+\.dll\0', self.data, re.IGNORECASE):
            rva = self._rva_of_offset(match.start())
            if rva is None:
                continue
            key = struct.pack('<II', 1, rva)
            at = self.data.find(key)
            while at >= 0:
                if at % 4 == 0 and self._rva_of_offset(at) is not None:
                    yield self._rva_of_offset(at)
                at = self.data.find(key, at + 1)

    def _delay_descriptor(self, rva):
        attributes, name, _, iat, int_, _, _, _ = struct.unpack('<IIIIIIII', self.read(rva, 32))
        # Old-style tables hold addresses, new-style ones (attribute bit 0) relative ones.
        base = 0 if attributes & 1 else self.image_base
        names = self._names(int_ - base)
        slots = [self.pointer(iat - base + i * self.pointer_size) for i in range(len(names))]
        return self.string(name - base).lower(), list(zip(names, slots))

    def _rva_of_offset(self, offset):
        for s in self.sections:
            if s['raw'] <= offset < s['raw'] + s['raw_size']:
                return offset - s['raw'] + s['rva']
        return None

    def late_bindings(self):
        """[(dll, function name, slot value before binding)] of the late-binding records."""
        entries = self.section('.lbent')
        if entries is None:
            return []
        result = []
        width = 3 * self.pointer_size
        for offset in range(0, entries['size'] - entries['size'] % width, width):
            slot, name, dll = (self.pointer(entries['rva'] + offset + i * self.pointer_size)
                               for i in range(3))
            if not slot:
                continue  # alignment padding
            file = self.pointer(dll - self.image_base)
            result.append((self.string(file - self.image_base).lower(),
                           self.string(name - self.image_base),
                           self.pointer(slot - self.image_base)))
        return result
