"""What a screen reader in another process sees of the installer's windows: the accessible
object of a window and its children, and the accessibility events the windows raise, read
through accessibility-walker.exe (tests/ui/accessibility_walker.cpp) run in the prefix."""
import queue
import subprocess
import threading
import time

from installer_window import WINE_RUN

WALKER = None  # accessibility-walker.exe, set by the test script


class Item:
    """The window (id 0) or one of its children."""

    def __init__(self, fields):
        self.id, role, states, location, self.name, self.value = fields
        self.id = int(self.id)
        self.role = role
        self.states = set() if states == '-' else set(states.split(','))
        self.location = None if location == '-' else tuple(int(v) for v in location.split(','))

    def __repr__(self):
        return 'Item(%d %s %s %s %r %r)' % (self.id, self.role, sorted(self.states),
                                            self.location, self.name, self.value)


class Walk:
    """One look at a window: .window (its value field holds the description), .children,
    .focus (the focused child's id, 0 for the window, -1 for none)."""

    def __init__(self, lines):
        self.window, self.children, self.focus = None, [], None
        for line in lines:
            fields = line.split('\t')
            if fields[0] == 'window':
                self.window = Item(['0'] + fields[2:])
            elif fields[0] == 'child':
                self.children.append(Item(fields[1:]))
            elif fields[0] == 'focus':
                self.focus = int(fields[1])

    def named(self, name):
        found = [c for c in self.children if c.name == name]
        assert len(found) == 1, 'children named %r: %r' % (name, found)
        return found[0]

    def focused(self):
        return next((c for c in self.children if c.id == self.focus), None)

    def shown(self):
        return [c for c in self.children if 'invisible' not in c.states]


def walk(window_class, wait_ms=10000):
    """A look at the visible window of that class; retried when Wine printed nothing."""
    for _ in range(3):
        out = subprocess.run([WINE_RUN, WALKER, 'walk', window_class, str(wait_ms)],
                             capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        lines = out.stdout.decode('utf-8').splitlines()
        if 'end' in lines:
            return Walk(lines)
        time.sleep(0.5)
    raise AssertionError('no accessible object of %s: %r' % (window_class, lines))


class Events:
    """The focus, state, name and value events of the windows of these classes, as they
    arrive: tuples (type, class, child id, role, states, name, value)."""

    def __init__(self, *classes):
        self.proc = subprocess.Popen([WINE_RUN, WALKER, 'events', *classes],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.seen = []
        first = self.lines.get(timeout=60)
        assert first == 'hooked', first
        time.sleep(0.5)

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.decode('utf-8').rstrip('\r\n'))

    def _take(self, timeout):
        line = self.lines.get(timeout=timeout)
        fields = line.split('\t')
        if fields[0] != 'event':
            return None
        event = (fields[1], fields[2], int(fields[3]), fields[4],
                 set() if fields[5] == '-' else set(fields[5].split(',')), fields[6], fields[7])
        self.seen.append(event)
        return event

    def until(self, predicate, timeout=30, what='an event'):
        """Events up to the first one the predicate accepts; that one is the last."""
        taken = []
        end = time.time() + timeout
        while True:
            try:
                event = self._take(max(end - time.time(), 0.01))
            except queue.Empty:
                raise AssertionError('no %s; seen: %r' % (what, taken))
            if event is None:
                continue
            taken.append(event)
            if predicate(event):
                return taken

    def drain(self, wait=1.0):
        """The events that arrive within `wait` seconds."""
        taken = []
        end = time.time() + wait
        while time.time() < end:
            try:
                event = self._take(max(end - time.time(), 0.01))
            except queue.Empty:
                break
            if event:
                taken.append(event)
        return taken

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b'quit\n')
                self.proc.stdin.close()
                self.proc.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
