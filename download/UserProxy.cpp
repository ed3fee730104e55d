/*
 * Reads the current user's WinHTTP proxy settings and turns them into libcurl proxy options for
 * one URL. QueryUserProxySettings copies the settings. ResolveAutoProxy asks WinHTTP's automatic
 * configuration once per combination of script, detection and URL, and caches the answer.
 * UserProxyChoice feeds both into ChooseCurlProxy, and SetUserProxy applies the choice and any
 * stored Basic credential to a handle. After a transfer, ProxyAsksSignIn repeats the choice to
 * tell a 407 from the user's proxy apart from a server's, and records the schemes the proxy
 * offered.
 */
#include "download/UserProxy.h"

#include <curl/curl.h>  // before windows.h: it brings winsock2.h

#include <windows.h>
#include <winhttp.h>

#include <map>
#include <memory>
#include <mutex>

#include "download/ProxyCredential.h"
#include "sys/TextConversion.h"

namespace {

// A null WinHTTP text becomes empty.
std::string Utf8(const wchar_t* text) {
    return text ? Utils::ToNarrow(std::wstring(text), CP_UTF8) : std::string();
}

// Frees the texts WinHTTP hands out.
void FreeText(LPWSTR text) {
    // The proxy texts WinHTTP returns are released with GlobalFree; null is skipped.
    if (text) GlobalFree(text);
}

struct SessionClose {
    void operator()(void* session) const { WinHttpCloseHandle(session); }
};

// The session the automatic configuration is asked through; opened on first use.
HINTERNET AutoProxySession() {
    // A function-local static, opened on the first call with no proxy of its own and closed at
    // process exit; if the open fails it stays null, and every later question goes unanswered.
    static std::unique_ptr<void, SessionClose> session(
        WinHttpOpen(L"Tallowmere", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                    WINHTTP_NO_PROXY_BYPASS, 0));
    return session.get();
}

// A cache entry: whether WinHTTP answered, and the answer it gave.
struct CachedAnswer {
    bool answered;
    AutoProxyAnswer answer;
};

}  // namespace

UserProxySettings QueryUserProxySettings() {
    UserProxySettings settings;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    // On failure the default, empty settings are returned.
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return settings;
    settings.autoDetect = config.fAutoDetect != FALSE;
    settings.autoConfigUrl = Utf8(config.lpszAutoConfigUrl);
    settings.proxy = Utf8(config.lpszProxy);
    settings.bypass = Utf8(config.lpszProxyBypass);
    FreeText(config.lpszAutoConfigUrl);
    FreeText(config.lpszProxy);
    FreeText(config.lpszProxyBypass);
    return settings;
}

bool ResolveAutoProxy(const UserProxySettings& settings, const std::string& url,
                      AutoProxyAnswer& answer) {
    static std::mutex lock;
    static std::map<std::string, CachedAnswer> cache;  // by script, detection and address
    const std::string key = settings.autoConfigUrl + (settings.autoDetect ? "\n1\n" : "\n0\n") + url;
    std::lock_guard<std::mutex> guard(lock);  // one question at a time, each once
    // The lock is held across WinHttpGetProxyForUrl, so concurrent callers wait for the first
    // answer instead of asking twice.
    const auto found = cache.find(key);
    if (found != cache.end()) {
        answer = found->second.answer;
        return found->second.answered;
    }
    WINHTTP_AUTOPROXY_OPTIONS options = {};
    const std::wstring script = Utils::ToWide(settings.autoConfigUrl, CP_UTF8);
    if (!script.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = script.c_str();
    }
    if (settings.autoDetect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    options.fAutoLogonIfChallenged = TRUE;
    const std::wstring wideUrl = Utils::ToWide(url, CP_UTF8);
    WINHTTP_PROXY_INFO info = {};
    const HINTERNET session = AutoProxySession();
    bool answered = false;
    // Without a script or detection there is nothing to ask; the false answer is cached as well.
    if (session && options.dwFlags &&
        WinHttpGetProxyForUrl(session, wideUrl.c_str(), &options, &info)) {
        answered = true;
        // Direct when WinHTTP reports no proxy or names none.
        answer.direct = info.dwAccessType == WINHTTP_ACCESS_TYPE_NO_PROXY || !info.lpszProxy;
        answer.proxy = Utf8(info.lpszProxy);
        answer.bypass = Utf8(info.lpszProxyBypass);
        FreeText(info.lpszProxy);
        FreeText(info.lpszProxyBypass);
    }
    cache[key] = CachedAnswer{answered, answer};
    return answered;
}

CurlProxy UserProxyChoice(const std::string& url) {
    const UserProxySettings settings = QueryUserProxySettings();
    // The lambda captures the settings read for this call, so every automatic lookup
    // ChooseCurlProxy makes uses the same snapshot.
    return ChooseCurlProxy(settings, url, [&settings](const std::string& address, AutoProxyAnswer& answer) {
        return ResolveAutoProxy(settings, address, answer);
    });
}

int SetUserProxy(CURL* handle, const std::string& url) {
    const CurlProxy choice = UserProxyChoice(url);
    int result = 0;
    // Both as texts, "" included: a null one would let libcurl read http_proxy / no_proxy.
    result |= curl_easy_setopt(handle, CURLOPT_PROXY, choice.proxy.c_str());
    result |= curl_easy_setopt(handle, CURLOPT_NOPROXY, choice.noProxy.c_str());
    ProxyCredential credential;
    // A credential is applied only to a proxy written without a scheme, and only when one is
    // stored for that exact text; libcurl is then limited to Basic for it.
    if (!choice.proxy.empty() && choice.proxy.find("://") == std::string::npos &&
        ReadProxyCredential(choice.proxy, credential)) {
        result |= curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        result |= curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, credential.user.c_str());
        result |= curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, credential.password.c_str());
    }
    return result;
}

namespace {

// Maps libcurl's auth bits onto the shared kProxyAuth flags that NoteProxySignIn takes.
unsigned SchemesOf(long offered) {
    const unsigned long bits = static_cast<unsigned long>(offered);
    return (bits & CURLAUTH_BASIC ? kProxyAuthBasic : 0u) |
           (bits & CURLAUTH_DIGEST ? kProxyAuthDigest : 0u) |
           (bits & CURLAUTH_NTLM ? kProxyAuthNtlm : 0u) |
           (bits & CURLAUTH_NEGOTIATE ? kProxyAuthNegotiate : 0u);
}

}  // namespace

bool ProxyAsksSignIn(CURL* handle) {
    long connect = 0, response = 0;
    curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &connect);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response);
    // A 407 to CONNECT (the tunnel) or a 407 as the final response both count.
    if (connect != 407 && response != 407) return false;
    char* effective = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string url = effective ? effective : "";
    // The choice is recomputed for the effective URL because only the handle is at hand; automatic
    // answers already asked come from ResolveAutoProxy's cache.
    const CurlProxy choice = UserProxyChoice(url);
    if (choice.proxy.empty()) return false;  // no proxy of ours: a server's own answer
    long known = 0;  // what this libcurl build understood of the offer
    curl_easy_getinfo(handle, CURLINFO_PROXYAUTH_AVAIL, &known);
    unsigned offered = SchemesOf(known);
    // and what the proxy said, schemes this build cannot answer included
    for (size_t i = 0;; ++i) {
        struct curl_header* header = nullptr;
        if (curl_easy_header(handle, "Proxy-Authenticate", i, CURLH_HEADER | CURLH_CONNECT, -1,
                             &header) != CURLHE_OK ||
            !header)
            break;
        if (header->value) offered |= ProxyAuthSchemesOffered(header->value);
        if (i + 1 >= header->amount) break;
    }
    NoteProxySignIn(choice.proxy, offered);
    return true;
}
