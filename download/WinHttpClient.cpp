/*
 * Performs one HTTP GET or POST through WinHTTP and keeps the response's status, headers, body and
 * final address on the client. SendHttpRequest cracks the URL, opens a connection and request on
 * the client's session, and tries up to three times. A failed send may switch to a session on the
 * user's proxy, and a 407 is answered once through AnswerProxy; after the response headers,
 * ParseHeaders, ReadBody and ConvertContent fill the response fields. The live request handle sits
 * in m_request under m_requestLock, so Abort on another thread can close it and end a blocked
 * read, while m_aborted stops later steps. OnStatus passes redirects back through NoteRedirect.
 */
#include "download/WinHttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "download/Pattern.h"
#include "download/ProxyChoice.h"
#include "download/ProxyCredential.h"
#include "download/PackageWriter.h"
#include "sys/TextConversion.h"
#include "sys/UniqueHandle.h"

namespace {

// Same mapping as the libcurl side, from WinHTTP's scheme bits to the shared kProxyAuth flags.
unsigned AuthSchemesOf(DWORD supported) {
    return (supported & WINHTTP_AUTH_SCHEME_BASIC ? kProxyAuthBasic : 0u) |
           (supported & WINHTTP_AUTH_SCHEME_DIGEST ? kProxyAuthDigest : 0u) |
           (supported & WINHTTP_AUTH_SCHEME_NTLM ? kProxyAuthNtlm : 0u) |
           (supported & WINHTTP_AUTH_SCHEME_NEGOTIATE ? kProxyAuthNegotiate : 0u);
}

// Case-insensitive test over the prefix's length only.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    return _wcsnicmp(text.c_str(), prefix, wcslen(prefix)) == 0;
}

// Two calls: the first, with no buffer, only learns the size in bytes, and the second fills a
// buffer with one spare character. A missing header or any failure gives empty text.
std::wstring QueryHeader(HINTERNET request, DWORD info) {
    DWORD bytes = 0;
    WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes,
                        WINHTTP_NO_HEADER_INDEX);
    if (bytes == 0) return std::wstring();
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
    if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, buffer.data(), &bytes,
                             WINHTTP_NO_HEADER_INDEX))
        return std::wstring();
    // On success bytes holds the length written, without the terminator.
    return std::wstring(buffer.data(), bytes / sizeof(wchar_t));
}

void SetNamedProxy(HINTERNET request, const std::wstring& proxy, const std::wstring& bypass,
                   DWORD& lastError) {
    // Zeroed buffers of 260 with at most 259 copied, so the last character stays a terminator; an
    // empty bypass passes null, and a failure goes to lastError instead of being returned.
    wchar_t name[260] = {};
    wchar_t bypassList[260] = {};
    wcsncpy(name, proxy.c_str(), 259);
    wcsncpy(bypassList, bypass.c_str(), 259);
    WINHTTP_PROXY_INFO info = {};
    info.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    info.lpszProxy = name;
    info.lpszProxyBypass = bypass.empty() ? nullptr : bypassList;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &info, sizeof info))
        lastError = ::GetLastError();
}

// WinHTTP's status callback: only redirects are passed on, to the client stored as the request's
// context value, with info as the new address.
void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
    if (status != WINHTTP_CALLBACK_STATUS_REDIRECT || !context || !info) return;
    reinterpret_cast<WinHttpClient*>(context)->NoteRedirect(static_cast<const wchar_t*>(info));
}

}  // namespace

WinHttpClient::WinHttpClient(const std::wstring& url) : m_url(url) {}


std::wstring WinHttpClient::ResolveLocation(const std::wstring& base, const std::wstring& location) {
    if (location.find(L"://") != std::wstring::npos) return location;
    const size_t scheme = base.find(L"://");
    if (scheme == std::wstring::npos) return location;
    const size_t pathStart = base.find(L'/', scheme + 3);
    const std::wstring origin = base.substr(0, pathStart);
    if (!location.empty() && location[0] == L'/') return origin + location;
    const size_t lastSlash = base.rfind(L'/');
    return (pathStart == std::wstring::npos ? origin + L"/" : base.substr(0, lastSlash + 1)) +
           location;
}

// Only the two sessions are closed here; SendHttpRequest closes its own request and connection
// before returning.
WinHttpClient::~WinHttpClient() {
    if (m_proxySession) WinHttpCloseHandle(m_proxySession);
    if (m_session) WinHttpCloseHandle(m_session);
}

// Finds the user's proxy for m_url. With a script address, WinHTTP's automatic configuration (DHCP
// detection plus the script) decides, and only a named proxy counts; otherwise the static proxy
// list is taken. True only when a proxy was found.
bool WinHttpClient::UserProxyFor(std::wstring& proxy, std::wstring& bypass) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return false;
    if (config.lpszAutoConfigUrl) {
        WINHTTP_AUTOPROXY_OPTIONS options = {};
        options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT | WINHTTP_AUTOPROXY_CONFIG_URL;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP;
        options.lpszAutoConfigUrl = config.lpszAutoConfigUrl;
        options.fAutoLogonIfChallenged = TRUE;
        WINHTTP_PROXY_INFO answer = {};
        // Asked on m_session, which SendHttpRequest has opened before calling this.
        if (WinHttpGetProxyForUrl(m_session, m_url.c_str(), &options, &answer) &&
            answer.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && answer.lpszProxy) {
            proxy = answer.lpszProxy;
            bypass = answer.lpszProxyBypass ? answer.lpszProxyBypass : L"";
        }
        // Every WinHTTP string, from both queries, is released with GlobalFree.
        if (answer.lpszProxy) GlobalFree(answer.lpszProxy);
        if (answer.lpszProxyBypass) GlobalFree(answer.lpszProxyBypass);
    } else if (config.lpszProxy) {
        proxy = config.lpszProxy;
        bypass = config.lpszProxyBypass ? config.lpszProxyBypass : L"";
    }
    if (config.lpszAutoConfigUrl) GlobalFree(config.lpszAutoConfigUrl);
    if (config.lpszProxy) GlobalFree(config.lpszProxy);
    if (config.lpszProxyBypass) GlobalFree(config.lpszProxyBypass);
    return !proxy.empty();
}

// The proxy list in force: the one set explicitly, else the user's proxy taken after a failed
// send, else WinHTTP's default configuration; ProxyForScheme then picks the entry for the URL's
// scheme.
std::wstring WinHttpClient::ProxyInUse() const {
    std::wstring list = !m_proxy.empty() ? m_proxy : m_userProxy;
    if (list.empty()) {
        WINHTTP_PROXY_INFO info = {};
        if (WinHttpGetDefaultProxyConfiguration(&info) && info.lpszProxy) list = info.lpszProxy;
        if (info.lpszProxy) GlobalFree(info.lpszProxy);
        if (info.lpszProxyBypass) GlobalFree(info.lpszProxyBypass);
    }
    const std::string scheme = StartsWithNoCase(m_url, L"https:") ? "https" : "http";
    return Utils::ToWide(ProxyForScheme(Utils::ToNarrow(list, CP_UTF8), scheme), CP_UTF8);
}

// Answers a proxy challenge on request. Negotiate or NTLM comes first, signing in as the logged-on
// user; Basic is used only with a credential stored for the proxy in use. False when neither
// applies, which ends the answering.
bool WinHttpClient::AnswerProxy(void* request, std::uint32_t supported) {
    if (supported & (WINHTTP_AUTH_SCHEME_NEGOTIATE | WINHTTP_AUTH_SCHEME_NTLM)) {
        // No name: the logged-on user's own sign-in.
        const DWORD scheme = supported & WINHTTP_AUTH_SCHEME_NEGOTIATE
                                 ? WINHTTP_AUTH_SCHEME_NEGOTIATE
                                 : WINHTTP_AUTH_SCHEME_NTLM;
        return WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_PROXY, scheme, nullptr,
                                     nullptr, nullptr) != FALSE;
    }
    if (!(supported & WINHTTP_AUTH_SCHEME_BASIC)) return false;
    // Basic goes only to the proxy the request is set to go through, with its own credential.
    ProxyCredential credential;
    if (!ReadProxyCredential(Utils::ToNarrow(ProxyInUse(), CP_UTF8), credential)) return false;
    const std::wstring user = Utils::ToWide(credential.user, CP_UTF8);
    std::wstring password = Utils::ToWide(credential.password, CP_UTF8);
    const bool set = WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_PROXY,
                                           WINHTTP_AUTH_SCHEME_BASIC, user.c_str(),
                                           password.c_str(), nullptr) != FALSE;
    // The wide copy of the password is wiped once WinHTTP has taken it.
    if (!password.empty()) SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    return set;
}

// Callable from another thread: the flag is set first, so an open racing it closes its new
// request; the current one is then closed under the lock.
void WinHttpClient::Abort() {
    m_aborted = true;
    std::lock_guard<std::mutex> guard(m_requestLock);
    // Closing the request ends a read that is waiting for the network.
    if (m_request) WinHttpCloseHandle(m_request);
    m_request = nullptr;
}

namespace {

// A response-file problem, straight to the debugger output (no trace prefix, no line end).
void ReportFileProblem(const wchar_t* format, std::uint32_t error) {
    // Formats into a fixed buffer, cut at 255 characters and always terminated.
    wchar_t message[256];
    _snwprintf(message, 255, format, static_cast<int>(error));
    message[255] = L'\0';
    OutputDebugStringW(message);
}

// The announced body length, -1 when the response has none (or it is no number).
std::int64_t QueryContentLength(HINTERNET request) {
    const std::wstring text = QueryHeader(request, WINHTTP_QUERY_CONTENT_LENGTH);
    if (text.empty()) return -1;
    std::int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return -1;
        // Checked before each step, so value*10 + digit never passes INT64_MAX: "1024" goes 1, 10,
        // 102, 1024, while a 20-digit number gives -1.
        if (value > (INT64_MAX - (c - L'0')) / 10) return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

}  // namespace

// Values in milliseconds, as WinHttpSetTimeouts takes them; they apply from the next
// SendHttpRequest, to every session it uses.
void WinHttpClient::SetTimeouts(int resolve, int connect, int send, int receive) {
    m_resolveTimeout = resolve;
    m_connectTimeout = connect;
    m_sendTimeout = send;
    m_receiveTimeout = receive;
}

// True when an exchange took place, including a refused proxy sign-in or a body the headers hook
// declined; false with m_lastError set otherwise, and always false after Abort.
bool WinHttpClient::SendHttpRequest(const std::wstring& requestVerb) {
    if (m_url.empty()) {
        m_lastError = kNoAddress;
        return false;
    }
    const wchar_t* verb = nullptr;
    // Only GET and POST, in any case, are sent; any other verb fails with kBadVerb before anything
    // is opened.
    if (_wcsicmp(requestVerb.c_str(), L"GET") == 0) verb = L"GET";
    else if (_wcsicmp(requestVerb.c_str(), L"POST") == 0) verb = L"POST";
    else {
        m_lastError = kBadVerb;
        return false;
    }
    // Errors met along the way collect here and become m_lastError at the end; it starts from the
    // previous value.
    DWORD lastError = m_lastError;
    if (!m_session) {
        // Opened once and kept for later requests on this client, with WinHTTP's default proxy
        // setting.
        m_session = WinHttpOpen(m_userAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
        if (!m_session) {
            m_lastError = ::GetLastError();
            return false;
        }
    }
    // Reapplied on each call, so values given to SetTimeouts since the last request take effect.
    WinHttpSetTimeouts(m_session, m_resolveTimeout, m_connectTimeout, m_sendTimeout,
                       m_receiveTimeout);

    wchar_t host[260] = {};
    wchar_t path[1300] = {};
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = 260;
    parts.lpszUrlPath = path;
    // Host and path land in the fixed buffers of the lengths given; a part too long for its buffer
    // makes the crack fail.
    parts.dwUrlPathLength = 1300;
    parts.dwSchemeLength = 1;
    if (!WinHttpCrackUrl(m_url.c_str(), 0, 0, &parts)) {
        m_lastError = ::GetLastError();
        return false;
    }
    m_hostName = host;
    const bool https = parts.nScheme == INTERNET_SCHEME_HTTPS;

    // The connection and the request, opened again on another session when the user's proxy
    // takes over; extra headers are added once per request, which keeps them over resends.
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    bool headersAdded = false;
    // open closes any previous request and connection, then opens both on the given session. The
    // request becomes visible to Abort only under the lock, and if Abort has already run, the new
    // handle is closed at once. It also registers OnStatus with this client as context and sets
    // the low autologon policy.
    auto open = [&](HINTERNET session) {
        {
            std::lock_guard<std::mutex> guard(m_requestLock);
            if (m_request) WinHttpCloseHandle(m_request);
            m_request = nullptr;
        }
        request = nullptr;
        if (connection) WinHttpCloseHandle(connection);
        // parts.nPort is the URL's port, or the scheme's default when none is written.
        connection = WinHttpConnect(session, host, parts.nPort, 0);
        HINTERNET opened = connection ? WinHttpOpenRequest(connection, verb, path, nullptr,
                                                           WINHTTP_NO_REFERER,
                                                           WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                           https ? WINHTTP_FLAG_SECURE : 0)
                                      : nullptr;
        if (!opened) {
            m_lastError = ::GetLastError();
            return false;
        }
        {
            std::lock_guard<std::mutex> guard(m_requestLock);
            if (m_aborted) {
                WinHttpCloseHandle(opened);
                m_lastError = ERROR_WINHTTP_OPERATION_CANCELLED;
                return false;
            }
            m_request = request = opened;
        }
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
        WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
        WinHttpSetStatusCallback(request, &OnStatus, WINHTTP_CALLBACK_FLAG_REDIRECT, 0);
        // A proxy that asks who the user is gets the logged-on user (Negotiate, NTLM).
        DWORD logon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW;
        WinHttpSetOption(request, WINHTTP_OPTION_AUTOLOGON_POLICY, &logon, sizeof logon);
        // A new request has none of the extra headers, so prepare adds them again.
        headersAdded = false;
        return true;
    };
    // Runs once per opened request: the additional headers, the cookie line, and an explicit proxy
    // with its user and password.
    auto prepare = [&]() {
        if (headersAdded) return;
        headersAdded = true;
        if (!m_additionalHeaders.empty() &&
            !WinHttpAddRequestHeaders(request, m_additionalHeaders.c_str(), (DWORD)-1L,
                                      WINHTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON))
            lastError = ::GetLastError();
        if (!m_additionalCookies.empty()) {
            const std::wstring cookie = L"Cookie: " + m_additionalCookies;
            if (!WinHttpAddRequestHeaders(request, cookie.c_str(), (DWORD)-1L,
                                          WINHTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON))
                lastError = ::GetLastError();
        }
        // An explicit proxy is set on the request with no bypass list.
        if (!m_proxy.empty()) {
            SetNamedProxy(request, m_proxy, L"", lastError);
            if (!m_proxyUser.empty()) {
                if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY_USERNAME,
                                      (void*)m_proxyUser.c_str(), (DWORD)m_proxyUser.size()))
                    lastError = ::GetLastError();
                if (!m_proxyPassword.empty() &&
                    !WinHttpSetOption(request, WINHTTP_OPTION_PROXY_PASSWORD,
                                      (void*)m_proxyPassword.c_str(),
                                      (DWORD)m_proxyPassword.size()))
                    lastError = ::GetLastError();
            }
        }
    };
    // A proxy session made by an earlier call is used again.
    if (!open(m_proxySession ? m_proxySession : m_session)) {
        if (connection) WinHttpCloseHandle(connection);
        return false;
    }
    // Reset on each call; a successful query of the request's own URL after the response replaces
    // it.
    m_finalUrl = m_url;
    m_proxySignIn = false;

    bool succeeded = false;
    bool outOfMemory = false;
    bool proxyAnswered = false;  // a proxy's challenge was answered once on this request
    // Up to three attempts, ended early by an out-of-memory body or Abort; a failed send, a failed
    // receive or a cut-short HTML page each use one, while an answered 407 does not.
    for (int attempt = 0; attempt < 3 && !outOfMemory && !m_aborted; ++attempt) {
        succeeded = false;
        prepare();
        // The length of the data written after sending is announced, or it would not be sent.
        const DWORD total = static_cast<DWORD>(m_requestData.size());
        bool sent = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                       WINHTTP_NO_REQUEST_DATA, 0, total, 0) != FALSE;
        if (!sent) {
            // The send's own error (a refused certificate, say) is what the caller learns,
            // unless the user's proxy gives another answer. That proxy is taken on a session
            // of its own, with a fresh request: a proxy set on a request whose send failed is
            // not taken by every WinHTTP (Wine's connects directly all the same).
            lastError = ::GetLastError();
            std::wstring proxy, bypass;
            // Tried only while no proxy session exists and no explicit proxy is set. If no request
            // opens on the new session the loop ends; if the send through it fails, later attempts
            // send on that new request.
            if (!m_proxySession && m_proxy.empty() && UserProxyFor(proxy, bypass)) {
                m_proxySession = WinHttpOpen(m_userAgent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                                             proxy.c_str(),
                                             bypass.empty() ? WINHTTP_NO_PROXY_BYPASS
                                                            : bypass.c_str(),
                                             0);
                if (m_proxySession) {
                    m_userProxy = proxy;
                    WinHttpSetTimeouts(m_proxySession, m_resolveTimeout, m_connectTimeout,
                                       m_sendTimeout, m_receiveTimeout);
                    if (open(m_proxySession)) {
                        prepare();
                        sent = WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                                  WINHTTP_NO_REQUEST_DATA, 0, total, 0) != FALSE;
                        if (!sent) lastError = ::GetLastError();
                    } else {
                        lastError = m_lastError;
                        break;
                    }
                } else {
                    lastError = ::GetLastError();
                }
            }
            // A send that still failed uses up this attempt.
            if (!sent) continue;
        }
        if (!m_requestData.empty()) {
            DWORD written = 0;
            // The whole body goes in one write, matching the total announced in the send.
            WinHttpWriteData(request, m_requestData.data(), (DWORD)m_requestData.size(), &written);
        }
        if (!WinHttpReceiveResponse(request, nullptr)) {
            lastError = ::GetLastError();
            continue;
        }
        // The raw CRLF header block, kept for ParseHeaders.
        m_responseHeader = QueryHeader(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
        ParseHeaders();
        m_statusCode = QueryHeader(request, WINHTTP_QUERY_STATUS_CODE);
        // A proxy's 407 is answered at most once per call.
        if (m_statusCode == L"407") {
            DWORD supported = 0, first = 0, target = 0;
            const bool challenged =
                WinHttpQueryAuthSchemes(request, &supported, &first, &target) &&
                target == WINHTTP_AUTH_TARGET_PROXY;
            if (challenged && !proxyAnswered && AnswerProxy(request, supported)) {
                proxyAnswered = true;
                --attempt;  // the same request again, with the answer: no new attempt
                continue;
            }
            // Not answerable, or answered and refused: asking again changes nothing.
            m_proxySignIn = true;
            // The schemes the proxy offered are recorded against the proxy in use.
            NoteProxySignIn(Utils::ToNarrow(ProxyInUse(), CP_UTF8), AuthSchemesOf(supported));
            m_lastError = lastError;
            // No body was read for the refusal.
            m_bodyLength = 0;
            succeeded = true;  // the exchange happened; its answer is the refusal
            break;
        }
        m_contentLength64 = QueryContentLength(request);
        m_contentType = QueryHeader(request, WINHTTP_QUERY_CONTENT_TYPE);
        m_retryAfter = QueryHeader(request, WINHTTP_QUERY_RETRY_AFTER);
        m_contentRange = QueryHeader(request, WINHTTP_QUERY_CONTENT_RANGE);
        m_etag = QueryHeader(request, WINHTTP_QUERY_ETAG);
        m_lastModified = QueryHeader(request, WINHTTP_QUERY_LAST_MODIFIED);
        {
            wchar_t url[4096] = {};
            // Room for the terminator is left out of the byte count; a longer address makes the
            // query fail, so the earlier value stays.
            DWORD bytes = sizeof url - sizeof(wchar_t);
            // Where the system cannot tell, the address followed by the redirect callback stays.
            if (WinHttpQueryOption(request, WINHTTP_OPTION_URL, url, &bytes)) m_finalUrl = url;
        }
        m_lastError = lastError;
        // The hook sees the headers before any body is read; returning false skips the body but
        // still counts as success.
        if (m_headersHook && !m_headersHook()) {
            m_bodyLength = 0;
            succeeded = true;  // the exchange happened; its body is not wanted
            break;
        }
        // ReadBody fails only when growing the memory buffer throws; read and write problems are
        // left in flags and still count as success here.
        if (!ReadBody(request)) {
            outOfMemory = true;
            break;
        }
        // ReadBody may have replaced m_lastError with a read error; it is carried into the final
        // value.
        lastError = m_lastError;
        ConvertContent();
        succeeded = true;
        // A GET whose text opens <html> but never closes it is taken as cut short and sent again;
        // if every attempt ends so, the call fails with kCutShort.
        if (wcscmp(verb, L"GET") == 0) {
            std::vector<std::wstring> open, close;
            ParseRegExp(L"{<html>}", m_responseContent, open);
            ParseRegExp(L"{</html>}", m_responseContent, close);
            if (!open.empty() && close.empty()) {
                lastError = kCutShort;
                succeeded = false;
                continue;
            }
        }
        break;
    }
    // The collected error becomes the call's result, over any value set inside the loop.
    m_lastError = lastError;
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        if (m_request) WinHttpCloseHandle(m_request);
        m_request = nullptr;
    }
    // The connection is closed whatever the outcome.
    WinHttpCloseHandle(connection);
    // An abort overrides every result, even a completed exchange.
    if (m_aborted) {
        m_lastError = ERROR_WINHTTP_OPERATION_CANCELLED;
        return false;
    }
    return succeeded && !outOfMemory;
}

// Reads the body into m_responseBody, doubling from 10 KB as needed, or, with a writer, straight
// to the file. Without a writer, each read first asks how much is waiting and stops at zero; with
// one, reads of up to a megabyte go on until a read returns nothing. The optional check can refuse
// the data, and progress gets the running total.
bool WinHttpClient::ReadBody(void* request) {
    // The zero bytes past the data end the text that ConvertContent reads.
    m_responseBody.assign(10240, '\0');
    size_t used = 0;
    m_bodyLength = 0;
    m_readFailed = false;
    m_writeFailed = false;
    m_refused = false;
    m_diskFull = false;
    // An unopened file is reported; the loop then stops at the first block it would write.
    if (m_writer && !m_writer->IsOpen()) {
        ReportFileProblem(L"Failed to open response file. Error code: %d", m_lastError);
        m_writeFailed = true;
    }
    // Large reads: one call per megabyte rather than per network packet. A body going to a
    // file is read as the bare loop reads it, without asking first how much is there.
    std::vector<char> block(1024 * 1024);
    for (;;) {
        if (m_aborted) break;
        DWORD want = static_cast<DWORD>(block.size());
        if (!m_writer) {
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(request, &available)) {
                m_lastError = ::GetLastError();
                m_readFailed = true;
                break;
            }
            if (available == 0) break;
            // The block grows to what is waiting, so one read takes it all.
            if (available > block.size()) block.resize(available);
            want = available;
        }
        DWORD read = 0;
        if (!WinHttpReadData(request, block.data(), want, &read)) {
            m_lastError = ::GetLastError();
            m_readFailed = true;
            break;
        }
        if (read == 0) break;
        if (m_check && !m_check(block.data(), read)) {
            m_refused = true;
            break;
        }
        if (m_writer) {
            if (m_writeFailed) break;  // nothing more can be kept
            if (!m_writer->Write(block.data(), read)) {
                ReportFileProblem(L"Failed to write response data. Error code: %d", m_lastError);
                m_writeFailed = true;
                m_diskFull = m_writer->DiskFull();
                break;
            }
        } else {
            try {
                if (used + read > m_responseBody.size()) {
                    size_t capacity = m_responseBody.size();
                    while (used + read > capacity) capacity *= 2;
                    m_responseBody.resize(capacity, '\0');
                }
            } catch (const std::bad_alloc&) {
                return false;
            }
            memcpy(&m_responseBody[used], block.data(), read);
            used += read;
        }
        m_bodyLength += read;
        if (m_progress) m_progress(m_bodyLength);
    }
    // File data is flushed once at the end; a failed flush counts as a failed write.
    if (m_writer && !m_writeFailed && !m_writer->Flush()) {
        m_writeFailed = true;
        m_diskFull = m_writer->DiskFull();
    }
    // True even after read, refusal or write failures; those are left in the flags.
    return true;
}

// Decodes the body into m_responseContent: UTF-8 when the charset names it, otherwise code page 0
// (CP_ACP), which is also the retry when UTF-8 decoding gives nothing. Empty text clears the
// content; a decoding that gives nothing leaves the previous content.
void WinHttpClient::ConvertContent() {
    const std::string text(m_responseBody.c_str());  // up to the first zero byte
    if (text.empty()) {
        m_responseContent.clear();
        return;
    }
    const unsigned int codePage = StartsWithNoCase(m_responseCharset, L"utf-8") ? CP_UTF8 : 0;
    std::wstring converted = Utils::ToWide(text, codePage);
    if (converted.empty() && codePage != 0) converted = Utils::ToWide(text, 0);
    if (!converted.empty()) m_responseContent = converted;
}

// Pulls charset, Content-Length, an absolute Location and the Set-Cookie values out of the raw
// header text with ParseRegExp, where the braced part of each pattern is what lands in found.
void WinHttpClient::ParseHeaders() {
    std::vector<std::wstring> found;
    // A forced charset is never replaced by the response's.
    if (!m_forceCharset && ParseRegExp(L"charset={[A-Za-z0-9\\-_]+}", m_responseHeader, found) &&
        !found.empty())
        m_responseCharset = found[0];
    if (ParseRegExp(L"Content-Length: {[0-9]+}", m_responseHeader, found) && !found.empty())
        m_responseContentLength = _wtoi(found[0].c_str());
    if (ParseRegExp(L"Location: {https?:.+?\n}", m_responseHeader, found) && !found.empty())
        m_location = found[0];
    // Each match is joined with "; " after any cookies already held, spaces are trimmed at both
    // ends, and a final ';' is ensured: from nothing, "a=1" and "b=2" give "a=1; b=2;".
    if (ParseRegExp(L"Set-Cookie:\\b*{.+?}\\n", m_responseHeader, found) && !found.empty()) {
        std::wstring cookies = m_responseCookies;
        for (size_t i = 0; i < found.size(); ++i) {
            if (!cookies.empty()) cookies += L"; ";
            cookies += found[i];
        }
        const size_t first = cookies.find_first_not_of(L' ');
        const size_t last = cookies.find_last_not_of(L' ');
        cookies = first == std::wstring::npos ? L"" : cookies.substr(first, last - first + 1);
        if (cookies.empty() || cookies.back() != L';') cookies += L";";
        m_responseCookies = cookies;
    }
}
