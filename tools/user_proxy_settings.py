"""The current user's proxy settings of the Wine prefix, written as Windows' Internet Options
writes them: the values ProxyEnable, ProxyServer and ProxyOverride of the user's Internet
Settings, and the binary Connections\\DefaultConnectionSettings beside them, which is all
Wine's WinHttpGetIEProxyConfigForCurrentUser reads. Run with the prefix's Wine environment set.
"""
import os
import struct
import subprocess

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'wine-run.sh')
SETTINGS = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings'
CONNECTIONS = SETTINGS + '\\Connections'
DIRECT, MANUAL, AUTO_DETECT = 1, 2, 8


def reg(*args):
    return subprocess.run([WINE_RUN, 'reg', *args], capture_output=True, timeout=300).returncode


def connection_settings(flags, proxy='', bypass=''):
    """DefaultConnectionSettings: version 0x46, a counter, the flags, then the proxy, the
    bypass list and the script address, each as a length and ANSI text."""
    def text(t):
        b = t.encode('ascii')
        return struct.pack('<I', len(b)) + b
    return (struct.pack('<III', 0x46, 1, flags) + text(proxy) + text(bypass) + text('') +
            b'\0' * 32).hex()


def clear_settings():
    for name in ('ProxyEnable', 'ProxyServer', 'ProxyOverride', 'AutoConfigURL'):
        reg('delete', SETTINGS, '/v', name, '/f')
    reg('delete', CONNECTIONS, '/f')


def set_manual_proxy(server, bypass):
    reg('add', SETTINGS, '/v', 'ProxyEnable', '/t', 'REG_DWORD', '/d', '1', '/f')
    reg('add', SETTINGS, '/v', 'ProxyServer', '/t', 'REG_SZ', '/d', server, '/f')
    reg('add', SETTINGS, '/v', 'ProxyOverride', '/t', 'REG_SZ', '/d', bypass, '/f')
    reg('add', CONNECTIONS, '/v', 'DefaultConnectionSettings', '/t', 'REG_BINARY', '/d',
        connection_settings(MANUAL, server, bypass), '/f')


def set_direct():
    reg('add', SETTINGS, '/v', 'ProxyEnable', '/t', 'REG_DWORD', '/d', '0', '/f')
    reg('add', CONNECTIONS, '/v', 'DefaultConnectionSettings', '/t', 'REG_BINARY', '/d',
        connection_settings(DIRECT), '/f')
