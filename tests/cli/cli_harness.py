"""Runs installer-cli.exe under the project's Wine prefix, the way a maintainer would."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
WINE_RUN = os.path.join(ROOT, 'tools', 'wine-run.sh')
CLI = None  # set from the command line by main()

sys.path.insert(0, os.path.join(ROOT, 'tools'))
from fake_scenario import Scenario, winpath  # noqa: E402,F401  (used by the test scripts)


def wine(*args, timeout=300, env=None):
    """Runs a Windows program (first argument) under Wine; returns the completed process.
    env: variables added to this process's environment for the program."""
    return subprocess.run([WINE_RUN, *args], capture_output=True, timeout=timeout,
                          env=dict(os.environ, **env) if env else None)


def set_windows_version(exe_name, version):
    """Makes Wine report the given Windows version ("winxp", "win7", ...) to one program."""
    key = 'HKCU\\Software\\Wine\\AppDefaults\\' + exe_name
    proc = wine('reg', 'add', key, '/v', 'Version', '/t', 'REG_SZ', '/d', version, '/f')
    if proc.returncode != 0:
        raise RuntimeError('reg add failed: %r' % proc.stderr)


class CliDir:
    """A folder holding a copy of the tool, optionally under another name, and its files."""

    def __init__(self, exe_name='installer-cli.exe'):
        self.path = tempfile.mkdtemp(prefix='cli-')
        self.exe = os.path.join(self.path, exe_name)
        shutil.copy(CLI, self.exe)

    def write(self, name, data):
        with open(os.path.join(self.path, name), 'wb') as f:
            f.write(data)

    def run(self, *args, timeout=300, env=None):
        proc = wine(self.exe, *args, timeout=timeout, env=env)
        return proc.returncode, proc.stdout.decode('utf-8'), proc.stderr

    def start(self, *args, env=None):
        """Starts a subcommand and returns at once; its events can be watched as they come."""
        return LiveRun([WINE_RUN, self.exe, *args], env)

    def fields(self, *args):
        """Runs a subcommand and parses its Name=value lines (in order)."""
        code, out, err = self.run(*args)
        if code != 0:
            raise AssertionError('exit %d: %s %r' % (code, out, err))
        assert out.endswith('\n') and '\r' not in out, repr(out)
        return [tuple(line.split('=', 1)) for line in out.split('\n')[:-1]]

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


def main():
    global CLI
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


def parse_events(out):
    """'<code> <value> <message>' lines -> [(code, value, message)]."""
    events = []
    for line in out.split('\n')[:-1]:
        code, value, message = line.split(' ', 2)
        events.append((int(code), value, message))
    return events


# A trace line as the support log holds it: the prefix of the trace format, then the message.
TRACE_LINE = re.compile(r'^<P\d{5,}><T\d{5,}><\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}>'
                        r'\((.*?)\)<\d{4,}>: (.*)$')


def read_trace(path):
    """The trace lines of a support log ("--log", "-log"): [(tag, message)], in order."""
    with open(path, 'rb') as f:
        data = f.read().decode('utf-8')
    lines = []
    for line in data.split('\r\n')[:-1]:
        m = TRACE_LINE.match(line)
        assert m, repr(line)
        lines.append((m.group(1), m.group(2)))
    return lines


class LiveRun:
    """A running subcommand whose output goes to a file (not a pipe: a Wine service it starts
    would inherit a pipe and hold it open), read while it runs."""

    def __init__(self, command, env=None):
        self.out = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.out,
                                     stderr=subprocess.DEVNULL, env=env)

    def text(self):
        self.out.seek(0)
        return self.out.read().decode('utf-8')

    def lines(self):
        """The complete lines written so far."""
        return self.text().split('\n')[:-1]

    def wait_for(self, wanted, timeout):
        """Until wanted(lines) holds (True), or the program has ended or timeout seconds
        have passed (False). The time limit only keeps a broken program from hanging the test;
        nothing is measured."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            ended = self.proc.poll() is not None
            if wanted(self.lines()):
                return True
            if ended:
                return False
            time.sleep(0.1)
        return False

    def finish(self, timeout=300):
        """Waits for the end; (exit code, output)."""
        code = self.proc.wait(timeout=timeout)
        text = self.text()
        self.out.close()
        return code, text


class FakeProgram:
    """A copy of the fake package under a chosen name in a chosen (possibly new) folder."""

    def __init__(self, fake_exe, folder, name, scenario=None):
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, name)
        shutil.copy(fake_exe, self.path)
        if scenario is not None:
            with open(self.path + '.scenario', 'w', encoding='utf-8') as f:
                f.write(scenario.text())

    @property
    def win(self):
        return winpath(self.path)

    def received_command_line(self):
        with open(self.path + '.cmdline', 'rb') as f:
            return f.read().decode('utf-16-le')
