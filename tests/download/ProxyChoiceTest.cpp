/*
 * Tests how a download's proxy is chosen. SplitUrl breaks an address into a lowercased scheme,
 * host and port, with ports defaulting by scheme. ProxyForScheme picks a server from a proxy list,
 * BypassesProxy matches an address against a bypass list, and CurlNoProxyList turns that list into
 * a libcurl no-proxy string. ChooseCurlProxy joins them, asking an AutoProxyResolver only when an
 * automatic configuration is set and falling back to the manual settings when it fails. The last
 * two tests cover how proxy authentication schemes are named and read from a Proxy-Authenticate
 * value.
 */
#include "download/ProxyChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// EXPECT_TRUE records a failure without stopping, so a rejected address still lets the caller's
// case run and report its own mismatches.
UrlParts Parts(const std::string& url) {
    UrlParts parts;
    EXPECT_TRUE(SplitUrl(url, parts)) << url;
    return parts;
}

TEST(ProxyChoiceTest, SplitsAddresses) {
    struct Case { const char* url; const char* scheme; const char* host; int port; };
    // A missing port comes from the scheme: 80 for http, 443 for https, 21 for ftp. User info,
    // IPv6 brackets and a colon inside the query never end up in the host or port.
    const Case cases[] = {
        {"http://127.0.0.1:8080/software/681", "http", "127.0.0.1", 8080},
        {"HTTPS://Dl.Example.COM/a?b=c", "https", "dl.example.com", 443},
        {"http://user:pw@host/x", "http", "host", 80},
        {"http://[::1]:81/x", "http", "::1", 81},
        {"http://[fe80::1]/", "http", "fe80::1", 80},
        {"http://host?q=a:b", "http", "host", 80},
        {"ftp://files.example", "ftp", "files.example", 21},
    };
    for (const Case& c : cases) {
        const UrlParts parts = Parts(c.url);
        EXPECT_EQ(parts.scheme, c.scheme) << c.url;
        EXPECT_EQ(parts.host, c.host) << c.url;
        EXPECT_EQ(parts.port, c.port) << c.url;
    }
    UrlParts parts;
    // A Windows path and an address with an empty scheme are both rejected.
    EXPECT_FALSE(SplitUrl("C:\\folder\\file.exe", parts));
    EXPECT_FALSE(SplitUrl("://host", parts));
    // A port that is not one makes no address (it was read as -1, 0 or a wrapped number).
    for (const char* bad : {"http://h:-1/", "http://h:0/", "http://h:65536/", "http://h:/x",
                            "http://h:8o/", "http://h:99999999999/", "http://[::1]:-5/",
                            "http://[::1]x/"})
        EXPECT_FALSE(SplitUrl(bad, parts)) << bad;
    // 65535 is the largest port accepted, while 65536 above is rejected.
    EXPECT_TRUE(SplitUrl("http://h:65535/", parts));
    EXPECT_EQ(parts.port, 65535);
    // and a bypass entry with such a port bypasses nothing
    EXPECT_FALSE(BypassesProxy("h:-1;h:99999;h:", Parts("http://h:80/")));
    // An entry's explicit port 80 matches an address whose port came from the http default.
    EXPECT_TRUE(BypassesProxy("h:80", Parts("http://h/")));
}

TEST(ProxyChoiceTest, PicksTheSchemesServer) {
    struct Case { const char* list; const char* scheme; const char* server; };
    const Case cases[] = {
        {"proxy.corp:3128", "http", "proxy.corp:3128"},
        {"proxy.corp:3128", "https", "proxy.corp:3128"},
        {"http=h1:1;https=h2:2", "http", "h1:1"},
        {"http=h1:1;https=h2:2", "https", "h2:2"},
        {"HTTPS=h2:2 ftp=h3:3", "https", "h2:2"},
        {"ftp=h3:3", "http", ""},
        {"ftp=h3:3;plain:9", "http", "plain:9"},
        {"https=h2:2;plain:9", "http", "plain:9"},
        {"socks=s:1080", "http", "socks4://s:1080"},
        {"socks=s:1080;http=h:1", "http", "h:1"},
        {"http=;https=h2:2", "http", ""},
        {"http://h1:1", "http", "http://h1:1"},
        {"", "http", ""},
        {" ; ", "http", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProxyForScheme(c.list, c.scheme), c.server) << c.list << " " << c.scheme;
}

TEST(ProxyChoiceTest, BypassList) {
    struct Case { const char* bypass; const char* url; bool bypassed; };
    const Case cases[] = {
        {"<local>", "http://intranet/x", true},
        {"<local>", "http://localhost:8080/x", true},
        {"<LOCAL>", "http://intranet/x", true},
        {"<local>", "http://127.0.0.1/x", false},
        {"<local>", "http://dl.example/x", false},
        {"<local>", "http://[::1]/x", false},
        {"127.0.0.1", "http://127.0.0.1:9/x", true},
        {"127.0.0.2", "http://127.0.0.1:9/x", false},
        {"*.corp.example", "http://a.corp.example/", true},
        {"*.corp.example", "http://A.B.CORP.example/", true},
        {"*.corp.example", "http://corp.example/", false},
        {".corp.example", "http://a.corp.example/", true},
        {"127.*", "http://127.0.0.1/", true},
        {"10.1.?.4", "http://10.1.2.4/", true},
        {"10.1.?.4", "http://10.1.22.4/", false},
        {"dl.example", "http://www.dl.example/", false},
        {"other;dl.example", "http://dl.example/", true},
        {"other, dl.example", "http://dl.example/", true},
        {"other dl.example", "http://dl.example/", true},
        {"http://dl.example", "http://dl.example/", true},
        {"https://dl.example", "http://dl.example/", false},
        {"dl.example:8080", "http://dl.example:8080/", true},
        {"dl.example:8080", "http://dl.example/", false},
        {"*", "http://anything.example/", true},
        {"", "http://intranet/", false},
    };
    // Parts turns each URL into UrlParts, so a case whose URL fails to split is reported from
    // there.
    for (const Case& c : cases)
        EXPECT_EQ(BypassesProxy(c.bypass, Parts(c.url)), c.bypassed) << c.bypass << " " << c.url;
}

TEST(ProxyChoiceTest, NoProxyListForRedirections) {
    // Only entries libcurl reads the same way survive, comma-joined, with "*." shortened to ".".
    // "<local>", other wildcards and entries with a scheme or port are dropped. So is any entry
    // libcurl would take as covering the request's host when the bypass list does not, like
    // "example" for dl.example.
    struct Case { const char* bypass; const char* url; const char* list; };
    const Case cases[] = {
        {"<local>;127.0.0.1;*.corp.example", "http://dl.example/", "127.0.0.1,.corp.example"},
        {"10.*;http://a.example;a.example:81;b.example", "http://dl.example/", "b.example"},
        // libcurl would read "example" as covering dl.example, which the list does not mean
        {"example;c.example", "http://dl.example/", "c.example"},
        {"*.dl.example", "http://other.example/", ".dl.example"},
        // libcurl's ".dl.example" covers dl.example itself, which "*.dl.example" does not
        {"*.dl.example", "http://dl.example/", ""},
        {"", "http://dl.example/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurlNoProxyList(c.bypass, Parts(c.url)), c.list) << c.bypass;
}

// A resolver that records what it was asked and gives a fixed answer.
struct FakeResolver {
    // When false, the callback fails and leaves its output untouched.
    bool answers;
    AutoProxyAnswer answer;
    // Every address asked about, in order, so tests can tell whether and how often resolution ran.
    std::vector<std::string> asked;
    // The callback captures this, so the FakeResolver must outlive every ChooseCurlProxy call
    // given the callback.
    AutoProxyResolver Get() {
        return [this](const std::string& url, AutoProxyAnswer& out) {
            asked.push_back(url);
            if (answers) out = answer;
            return answers;
        };
    }
};

// Fills in only the manual proxy list and bypass list. The other settings keep the values
// UserProxySettings() gives them, which the direct test shows ask no resolver.
UserProxySettings Manual(const char* proxy, const char* bypass) {
    UserProxySettings s;
    s.proxy = proxy;
    s.bypass = bypass;
    return s;
}

TEST(ProxyChoiceTest, ManualProxy) {
    FakeResolver resolver{false, {}, {}};
    const UserProxySettings s = Manual("127.0.0.1:3128", "<local>;*.corp.example");
    CurlProxy p = ChooseCurlProxy(s, "http://127.0.0.1:8000/software/681", resolver.Get());
    EXPECT_EQ(p.proxy, "127.0.0.1:3128");
    EXPECT_EQ(p.noProxy, ".corp.example");
    // localhost is covered by "<local>", so this request goes direct.
    p = ChooseCurlProxy(s, "http://localhost:8000/software/681", resolver.Get());
    EXPECT_EQ(p.proxy, "");
    p = ChooseCurlProxy(s, "https://x.corp.example/a", resolver.Get());
    EXPECT_EQ(p.proxy, "");
    EXPECT_TRUE(resolver.asked.empty());  // no automatic configuration, no question
}

TEST(ProxyChoiceTest, NoConfigurationIsDirect) {
    FakeResolver resolver{true, {false, "never:1", ""}, {}};
    // With default settings the request goes direct, and the resolver is not asked even though it
    // would answer.
    const CurlProxy p = ChooseCurlProxy(UserProxySettings(), "http://dl.example/", resolver.Get());
    EXPECT_EQ(p.proxy, "");
    EXPECT_EQ(p.noProxy, "");
    EXPECT_TRUE(resolver.asked.empty());
}

TEST(ProxyChoiceTest, LocalFilesAndOddAddressesAreDirect) {
    const UserProxySettings s = Manual("h:1", "");
    // A file: address, and one that does not split, get no proxy, so no resolver is needed and a
    // null one is passed.
    EXPECT_EQ(ChooseCurlProxy(s, "file:///C:/x.exe", nullptr).proxy, "");
    EXPECT_EQ(ChooseCurlProxy(s, "not an address", nullptr).proxy, "");
}

TEST(ProxyChoiceTest, AutomaticConfigurationPerAddress) {
    UserProxySettings s = Manual("manual:1", "");
    s.autoConfigUrl = "http://wpad.corp.example/proxy.pac";
    // The resolver's answer replaces the manual proxy. Its list is looked up by each address's
    // scheme, and its bypass list both decides bypassing and becomes the no-proxy string.
    FakeResolver resolver{true, {false, "http=pac:8080;https=pacs:8443", "*.inside"}, {}};
    CurlProxy p = ChooseCurlProxy(s, "http://dl.example/a", resolver.Get());
    EXPECT_EQ(p.proxy, "pac:8080");
    EXPECT_EQ(p.noProxy, ".inside");
    p = ChooseCurlProxy(s, "https://dl.example/a", resolver.Get());
    EXPECT_EQ(p.proxy, "pacs:8443");
    // a.inside matches the answer's "*.inside", so this request goes direct despite the answer's
    // proxies.
    p = ChooseCurlProxy(s, "http://a.inside/", resolver.Get());
    EXPECT_EQ(p.proxy, "");
    EXPECT_EQ(resolver.asked, (std::vector<std::string>{"http://dl.example/a", "https://dl.example/a",
                                                        "http://a.inside/"}));
}

TEST(ProxyChoiceTest, AutomaticDirectAnswer) {
    UserProxySettings s = Manual("manual:1", "");
    s.autoDetect = true;
    // A successful answer of {true, "", ""} gives no proxy even though a manual proxy is set, and
    // the resolver is asked exactly once.
    FakeResolver resolver{true, {true, "", ""}, {}};
    EXPECT_EQ(ChooseCurlProxy(s, "http://dl.example/", resolver.Get()).proxy, "");
    EXPECT_EQ(resolver.asked.size(), 1u);
}

TEST(ProxyChoiceTest, FailedAutomaticConfigurationFallsBackToTheManualProxy) {
    UserProxySettings s = Manual("manual:1", "<local>");
    s.autoDetect = true;
    // The resolver fails every time, so the manual proxy and its "<local>" bypass apply, and
    // clearing the manual proxy then gives direct. Each of the three calls still asks the resolver
    // first.
    FakeResolver resolver{false, {}, {}};
    EXPECT_EQ(ChooseCurlProxy(s, "http://dl.example/", resolver.Get()).proxy, "manual:1");
    EXPECT_EQ(ChooseCurlProxy(s, "http://intranet/", resolver.Get()).proxy, "");
    s.proxy.clear();
    EXPECT_EQ(ChooseCurlProxy(s, "http://dl.example/", resolver.Get()).proxy, "");
    EXPECT_EQ(resolver.asked.size(), 3u);
}

}  // namespace

// Names follow the fixed order Basic, Digest, NTLM, Negotiate whatever bits are set. No bits at
// all, or only a bit like 64 that has no name, give "none named".
TEST(ProxyChoiceTest, TheSchemesAProxyOfferedAreNamedForTheTrace) {
    const struct {
        unsigned schemes;
        const char* names;
    } cases[] = {
        {kProxyAuthBasic, "Basic"},
        {kProxyAuthNegotiate | kProxyAuthNtlm, "NTLM, Negotiate"},
        {kProxyAuthBasic | kProxyAuthDigest | kProxyAuthNtlm | kProxyAuthNegotiate,
         "Basic, Digest, NTLM, Negotiate"},
        {0, "none named"},
        {64, "none named"},  // a scheme without a name of ours
    };
    for (const auto& c : cases) EXPECT_EQ(ProxyAuthSchemeNames(c.schemes), c.names) << c.schemes;
}

// Only tokens that begin a challenge count as schemes, in any case. Words in quoted strings,
// including after an escaped quote, and parameter names or values do not. So the fifth case finds
// Basic and NTLM but not the quoted Digest. An unterminated quote hides everything after it, and
// empty list elements are skipped.
TEST(ProxyChoiceTest, TheSchemesOfAProxyAuthenticateValue) {
    const struct {
        const char* value;
        unsigned schemes;
    } cases[] = {
        {"Basic realm=\"Tallowmere test proxy\"", kProxyAuthBasic},
        {"NTLM", kProxyAuthNtlm},
        {"negotiate", kProxyAuthNegotiate},
        {"Negotiate YIIBhgYGKwYBBQUCoIIBejCCAXagMDAuBgorBgEEAYI3AgIK==", kProxyAuthNegotiate},
        {"Basic realm=\"NTLM, Digest\", NTLM", kProxyAuthBasic | kProxyAuthNtlm},
        {"Digest realm=\"x\", nonce=\"a\\\"b\", qop=auth, Basic realm=x",
         kProxyAuthDigest | kProxyAuthBasic},
        {"Bearer realm=basic", 0},  // a parameter's value is no scheme
        {"ntlm=1", 0},
        {"", 0},
        {"\"unterminated Basic", 0},
        {" , ,Basic", kProxyAuthBasic},
    };
    for (const auto& c : cases) EXPECT_EQ(ProxyAuthSchemesOffered(c.value), c.schemes) << c.value;
}
