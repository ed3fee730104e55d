/*
 * Decides, for one request address, which proxy server libcurl is given and which no-proxy list
 * goes with it. SplitUrl reduces the address to scheme, host and port. ChooseCurlProxy asks the
 * automatic resolver first and, when it answers, uses its lists in place of the manual ones.
 * ProxyForScheme then picks the server, BypassesProxy may turn the request direct, and
 * CurlNoProxyList passes on only the bypass entries libcurl can apply itself. The two auth-scheme
 * functions convert between scheme bits and the names found in a Proxy-Authenticate value.
 */
#include "download/ProxyChoice.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// Goes through unsigned char so that bytes above 0x7F reach tolower as 128 to 255 and not as
// negative values.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Proxy lists are split on ';' and white space only (comma false); bypass lists are also split on
// ','.
bool IsSeparator(char c, bool comma) {
    return c == ';' || (comma && c == ',') || std::isspace(static_cast<unsigned char>(c));
}

// Runs of separators give no empty entries: "a;; b" gives {"a", "b"}, and an empty or all-blank
// list gives none.
std::vector<std::string> Entries(const std::string& list, bool comma) {
    std::vector<std::string> entries;
    std::string current;
    for (char c : list) {
        if (IsSeparator(c, comma)) {
            if (!current.empty()) entries.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) entries.push_back(current);
    return entries;
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "https") return 443;
    if (scheme == "ftp") return 21;
    return 80;
}

// The port written from text[from] to the end: 1 to 65535; -1 when it is anything else
// (empty, a sign, other characters, out of range).
int ParsePort(const std::string& text, size_t from) {
    // More than five characters are refused before the loop, so port cannot overflow an int;
    // "08080" still reads as 8080, while "0" and "65536" give -1.
    if (from >= text.size() || text.size() - from > 5) return -1;
    int port = 0;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        port = port * 10 + (text[i] - '0');
    }
    return port >= 1 && port <= 65535 ? port : -1;
}

// '*' any run, '?' one character; both texts already in lower case.
bool GlobMatch(const char* pattern, const char* text) {
    // star remembers the last '*' seen and resume the text position it was tried at; on a mismatch
    // the '*' absorbs one more character and matching restarts just after it. Trace "*.b" against
    // "a.b": '.' fails against 'a', the star takes 'a', then ".b" matches.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

// An entry split into its optional scheme and port and its host pattern.
struct BypassEntry {
    std::string scheme;
    std::string host;
    int port = 0;  // 0: any
};

BypassEntry ParseEntry(const std::string& text) {
    BypassEntry entry;
    std::string rest = Lower(text);
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        entry.scheme = rest.substr(0, scheme);
        rest = rest.substr(scheme + 3);
    }
    // The last colon is read as a port only when it is the only colon and the entry has no ']', so
    // a bare IPv6 address such as "::1" keeps its colons as host.
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos && rest.find(']') == std::string::npos &&
        rest.find(':') == colon) {
        entry.port = ParsePort(rest, colon + 1);  // -1 matches no address
        rest = rest.substr(0, colon);
    }
    // "[::1]" becomes "::1", the same form SplitUrl gives the host.
    if (rest.size() > 1 && rest[0] == '[' && rest.back() == ']') rest = rest.substr(1, rest.size() - 2);
    // ".corp" becomes "*.corp", which matches "a.corp" but not "corp" itself.
    if (!rest.empty() && rest[0] == '.') rest = "*" + rest;
    entry.host = rest;
    return entry;
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Whether libcurl's no-proxy rule for name (the host and its subdomains) covers host.
bool CurlNameCovers(const std::string& name, const std::string& host) {
    // Example: name "corp.example" covers "corp.example" and "a.corp.example" but not
    // "xcorp.example", since the character before the suffix must be a dot.
    if (host == name) return true;
    return host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0 &&
           host[host.size() - name.size() - 1] == '.';
}

}  // namespace

bool SplitUrl(const std::string& url, UrlParts& parts) {
    const size_t scheme = url.find("://");
    // scheme == 0 is an address starting with "://", which has no scheme.
    if (scheme == std::string::npos || scheme == 0) return false;
    parts.scheme = Lower(url.substr(0, scheme));
    size_t start = scheme + 3;
    // The authority ends at the first '/', '?' or '#', or at the end of the text.
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // rfind drops all user information up to the last '@', even a password containing '@'.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    // The default is set first and replaced only when a port is written.
    parts.port = DefaultPort(parts.scheme);
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        parts.host = Lower(authority.substr(1, close - 1));
        // After ']' only ":port" may follow: "[::1]x" fails, and "[::1]:" gives -1 and so false.
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            parts.port = ParsePort(authority, close + 2);
        }
        return parts.port > 0;
    }
    // Without brackets the first colon starts the port; "host:" gives -1 and so false.
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        parts.port = ParsePort(authority, colon + 1);
        authority = authority.substr(0, colon);
    }
    parts.host = Lower(authority);
    return parts.port > 0;  // a port that is not one makes no address
}

std::string ProxyForScheme(const std::string& list, const std::string& scheme) {
    std::string plain, own, socks;
    for (const std::string& entry : Entries(list, false)) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // Only the first entry without a scheme counts; later ones are ignored.
            if (plain.empty()) plain = entry;
            continue;
        }
        const std::string name = Lower(entry.substr(0, equals));
        const std::string server = entry.substr(equals + 1);
        // "https=" with nothing after it is skipped, so a later non-empty entry for the scheme can
        // still be used.
        if (server.empty()) continue;
        if (name == scheme && own.empty()) own = server;
        else if (name == "socks" && socks.empty()) socks = server;
    }
    if (!own.empty()) return own;
    if (!plain.empty()) return plain;
    // A socks entry that already writes a scheme is returned as it is.
    if (!socks.empty()) return socks.find("://") == std::string::npos ? "socks4://" + socks : socks;
    return std::string();
}

bool BypassesProxy(const std::string& bypass, const UrlParts& url) {
    for (const std::string& text : Entries(bypass, true)) {
        if (Lower(text) == "<local>") {
            if (url.host.find('.') == std::string::npos && url.host.find(':') == std::string::npos)
                return true;
            continue;
        }
        const BypassEntry entry = ParseEntry(text);
        // An entry without a scheme applies to every scheme, and one with port 0 applies to every
        // port.
        if (!entry.scheme.empty() && entry.scheme != url.scheme) continue;
        if (entry.port != 0 && entry.port != url.port) continue;
        // An entry left with an empty host, such as ":80", never matches.
        if (!entry.host.empty() && GlobMatch(entry.host.c_str(), url.host.c_str())) return true;
    }
    return false;
}

std::string CurlNoProxyList(const std::string& bypass, const UrlParts& url) {
    std::string list;
    for (const std::string& text : Entries(bypass, true)) {
        // Entries never yields an empty entry, so text[0] always exists.
        if (text[0] == '<') continue;  // <local> and the like: only this process knows them
        const BypassEntry entry = ParseEntry(text);
        // Only plain host entries are passed on; entries tied to a scheme or a port are dropped.
        if (!entry.scheme.empty() || entry.port != 0) continue;
        std::string name;
        // A name without wildcards passes as is, "*.domain" becomes ".domain", and an entry with
        // any other wildcard is dropped.
        if (!HasWildcard(entry.host)) {
            name = entry.host;
        } else if (entry.host.size() > 2 && entry.host.compare(0, 2, "*.") == 0 &&
                   !HasWildcard(entry.host.substr(2))) {
            name = entry.host.substr(1);  // ".domain"
        } else {
            continue;
        }
        const std::string bare = name[0] == '.' ? name.substr(1) : name;
        // Leave out what libcurl would read as covering this address when the list does not.
        if (CurlNameCovers(bare, url.host)) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

CurlProxy ChooseCurlProxy(const UserProxySettings& settings, const std::string& url,
                          const AutoProxyResolver& resolveAuto) {
    // A default CurlProxy has an empty proxy, which means a direct connection.
    const CurlProxy direct;
    UrlParts parts;
    if (!SplitUrl(url, parts) || parts.scheme == "file") return direct;
    std::string proxyList = settings.proxy;
    std::string bypass = settings.bypass;
    // The resolver is consulted only when automatic configuration is on and a resolver is given;
    // when it returns false, the manual lists stay in use.
    if ((settings.autoDetect || !settings.autoConfigUrl.empty()) && resolveAuto) {
        AutoProxyAnswer answer;
        if (resolveAuto(url, answer)) {
            // A direct answer wins over any manual proxy.
            if (answer.direct) return direct;
            proxyList = answer.proxy;
            bypass = answer.bypass;
        }
    }
    const std::string server = ProxyForScheme(proxyList, parts.scheme);
    // The bypass list is checked here against the first address; libcurl gets the rest of it for
    // redirections.
    if (server.empty() || BypassesProxy(bypass, parts)) return direct;
    return CurlProxy{server, CurlNoProxyList(bypass, parts)};
}

// Example: 5 gives "Basic, NTLM" (in table order); 0, or only bits outside the table, gives "none
// named".
std::string ProxyAuthSchemeNames(unsigned schemes) {
    static const struct {
        unsigned bit;
        const char* name;
    } kNames[] = {{kProxyAuthBasic, "Basic"},
                  {kProxyAuthDigest, "Digest"},
                  {kProxyAuthNtlm, "NTLM"},
                  {kProxyAuthNegotiate, "Negotiate"}};
    std::string names;
    for (const auto& n : kNames) {
        if (!(schemes & n.bit)) continue;
        if (!names.empty()) names += ", ";
        names += n.name;
    }
    return names.empty() ? "none named" : names;
}

// Trace `Basic realm="a, b", NTLM`: "Basic" is not followed by '=', so it sets bit 1; "realm" is,
// so it is a parameter, and its quoted value is skipped on the next pass; "NTLM" sets bit 4, so
// the result is 5.
unsigned ProxyAuthSchemesOffered(const std::string& value) {
    static const struct {
        const char* name;
        unsigned bit;
    } kSchemes[] = {{"basic", kProxyAuthBasic},
                    {"digest", kProxyAuthDigest},
                    {"ntlm", kProxyAuthNtlm},
                    {"negotiate", kProxyAuthNegotiate}};
    unsigned schemes = 0;
    std::size_t i = 0;
    const std::size_t n = value.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    auto isSeparator = [&](char c) { return isSpace(c) || c == ','; };
    while (i < n) {
        while (i < n && isSeparator(value[i])) ++i;
        if (i >= n) break;
        if (value[i] == '"') {  // a quoted parameter value: skipped whole
            // A backslash escapes the next character, so \" does not end the string.
            for (++i; i < n && value[i] != '"'; ++i)
                if (value[i] == '\\' && i + 1 < n) ++i;
            // Steps past the closing quote; an unclosed quote leaves i past the end, which ends
            // the loop.
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < n && !isSeparator(value[i]) && value[i] != '=' && value[i] != '"') ++i;
        std::string token = value.substr(start, i - start);
        std::size_t after = i;
        while (after < n && isSpace(value[after])) ++after;
        if (after < n && value[after] == '=') {  // a parameter, or a token68's padding
            i = after + 1;
            while (i < n && value[i] == '=') ++i;
            while (i < n && isSpace(value[i])) ++i;
            if (i < n && value[i] == '"') continue;  // its quoted value: skipped above
            while (i < n && !isSeparator(value[i])) ++i;  // its plain value
            continue;
        }
        // Only ASCII letters are lowered, to compare with the lower-case table; tokens not in the
        // table add no bit.
        for (char& c : token)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        for (const auto& s : kSchemes)
            if (token == s.name) schemes |= s.bit;
    }
    return schemes;
}
