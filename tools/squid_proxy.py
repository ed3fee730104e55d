"""Debian's squid on loopback, as a corporate network's proxy: it forwards every request (no
cache) and, as asked, wants a Basic sign-in (one user of an htpasswd file, checked by squid's
basic_ncsa_auth) or an NTLM one (squid's ntlm_fake_auth, which takes any user). Host names
given in hosts are known to the proxy alone: a client that tries them directly finds nothing,
as on a network where the Internet is reached only through the proxy.

    proxy = SquidProxy(auth='basic', user='alice', password='secret')
    proxy.address       # "127.0.0.1:PORT", as the user's proxy settings write it
    proxy.requests()    # [(user or '-', method, url, status)] of the access log
    proxy.stop()
"""
import os
import shutil
import socket
import subprocess
import tempfile
import time

SQUID = '/usr/sbin/squid'
HELPERS = '/usr/lib/squid'


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class SquidProxy:
    def __init__(self, auth='basic', user='alice', password='secret', hosts=None):
        self.dir = tempfile.mkdtemp(prefix='squid-')
        os.chmod(self.dir, 0o777)  # squid drops to its own user
        self.port = free_port()
        self.address = '127.0.0.1:%d' % self.port
        lines = ['http_port 127.0.0.1:%d' % self.port,
                 'pid_filename %s/squid.pid' % self.dir,
                 'access_log stdio:%s/access.log squid' % self.dir,
                 'cache_log %s/cache.log' % self.dir,
                 'cache deny all', 'cache_mem 8 MB', 'shutdown_lifetime 0 seconds',
                 'coredump_dir %s' % self.dir,
                 # the log's user column, and no "via" rewriting of what passes
                 'logformat squid %ts.%03tu %6tr %>a %Ss/%03>Hs %<st %rm %ru %[un %Sh/%<a %mt',
                 'forwarded_for delete', 'via off']
        if hosts:
            with open(os.path.join(self.dir, 'hosts'), 'w') as f:
                f.write(''.join('%s %s\n' % (address, name) for name, address in hosts.items()))
            lines.append('hosts_file %s/hosts' % self.dir)
        if auth == 'basic':
            hashed = subprocess.run(['openssl', 'passwd', '-apr1', password], check=True,
                                    capture_output=True, text=True).stdout.strip()
            with open(os.path.join(self.dir, 'passwd'), 'w') as f:
                f.write('%s:%s\n' % (user, hashed))
            os.chmod(os.path.join(self.dir, 'passwd'), 0o644)
            lines += ['auth_param basic program %s/basic_ncsa_auth %s/passwd' % (HELPERS, self.dir),
                      'auth_param basic realm Tallowmere test proxy']
        elif auth == 'ntlm':
            lines += ['auth_param ntlm program %s/ntlm_fake_auth' % HELPERS,
                      'auth_param ntlm children 2']
        if auth:
            lines += ['acl signed proxy_auth REQUIRED', 'http_access allow signed']
        else:
            lines += ['http_access allow all']
        lines += ['http_access deny all']
        conf = os.path.join(self.dir, 'squid.conf')
        with open(conf, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        self.stderr = open(os.path.join(self.dir, 'stderr.log'), 'wb')
        self.proc = subprocess.Popen([SQUID, '-N', '-f', conf], stdout=subprocess.DEVNULL,
                                     stderr=self.stderr)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                socket.create_connection(('127.0.0.1', self.port), timeout=1).close()
                return
            except OSError:
                if self.proc.poll() is not None:
                    break
                time.sleep(0.1)
        self.stop()
        raise RuntimeError('squid did not start')

    def requests(self):
        """The access log: (user, method, url, status) per request, '-' for no user."""
        path = os.path.join(self.dir, 'access.log')
        if not os.path.exists(path):
            return []
        entries = []
        with open(path) as f:
            for line in f:
                fields = line.split()
                # (a connection closed before any request, as the start-up check's, is none)
                if len(fields) >= 8 and fields[5] != '-':
                    entries.append((fields[7], fields[5], fields[6], fields[3].split('/')[-1]))
        return entries

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)
