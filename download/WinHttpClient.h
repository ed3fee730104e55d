#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class PackageWriter;

// One HTTP exchange (GET or POST) through the system's WinHTTP, with timeouts, relaxed
// certificate checks for HTTPS, extra headers and cookies, a named proxy or the user's proxy
// configuration, and up to three attempts. The body goes to memory or is appended to a file.
class WinHttpClient {
public:
    static const std::uint32_t kNoAddress = 3;
    static const std::uint32_t kBadVerb = 87;
    static const std::uint32_t kCutShort = 13;

    explicit WinHttpClient(const std::wstring& url);
    ~WinHttpClient();
    WinHttpClient(const WinHttpClient&) = delete;
    WinHttpClient& operator=(const WinHttpClient&) = delete;

    bool SendHttpRequest(const std::wstring& verb);

    void SetAdditionalRequestHeaders(const std::wstring& headers) { m_additionalHeaders = headers; }
    void SetAdditionalRequestCookies(const std::wstring& cookies) { m_additionalCookies = cookies; }
    void SetAdditionalDataToSend(const std::string& data) { m_requestData = data; }
    void SetProxy(const std::wstring& proxy) { m_proxy = proxy; }
    void SetProxyUsername(const std::wstring& user) { m_proxyUser = user; }
    void SetProxyPassword(const std::wstring& password) { m_proxyPassword = password; }
    void SetUserAgent(const std::wstring& agent) { m_userAgent = agent; }
    void SetForceCharset(bool on) { m_forceCharset = on; }
    void SetTimeouts(int resolve, int connect, int send, int receive);
    // The body is appended through this writer, open on its file (the caller's), instead of
    // being kept in memory.
    void SetResponseWriter(PackageWriter* writer) { m_writer = writer; }
    // Called after each block of the body with the bytes read so far.
    void SetBodyProgress(std::function<void(std::int64_t)> progress) { m_progress = std::move(progress); }
    // Called once the response's headers are in (GetStatusCode and the header getters
    // answer), before its body is read; false leaves the body unread (nothing is written).
    void SetHeadersHook(std::function<bool()> hook) { m_headersHook = std::move(hook); }
    // Called with each block of the body before it is kept; false refuses the body: reading
    // ends there and the exchange counts as cut short (BodyRefused).
    void SetBodyCheck(std::function<bool(const char*, std::size_t)> check) { m_check = std::move(check); }
    // Stops a running exchange from another thread: the body read ends at the next block and
    // the request fails. Safe to call at any time, also before or after the exchange.
    void Abort();

    const std::wstring& GetResponseHeader() const { return m_responseHeader; }
    const std::wstring& GetResponseContent() const { return m_responseContent; }
    const std::wstring& GetResponseCharset() const { return m_responseCharset; }
    const std::string& GetRawResponseBody() const { return m_responseBody; }
    std::int64_t GetRawResponseReceivedSize() const { return m_bodyLength; }
    int GetResponseContentLength() const { return m_responseContentLength; }
    // The announced body length as the system reads it (64 bits); -1 when none was announced.
    std::int64_t GetContentLength64() const { return m_contentLength64; }
    // The last body read ended on an error (of the connection or of the response file), or was
    // aborted, rather than at the body's end.
    bool BodyIncomplete() const { return m_readFailed || m_writeFailed || m_aborted || m_refused; }
    // The body check refused the last body.
    bool BodyRefused() const { return m_refused; }
    // Writing the response file failed for lack of space.
    bool DiskFull() const { return m_diskFull; }
    // The last exchange ended at a proxy that asks for a sign-in (407) the client could not
    // give: neither the logged-on user (Negotiate, NTLM) nor a credential stored for it
    // (Basic, ProxyCredential.h), or the one given was refused.
    bool ProxySignIn() const { return m_proxySignIn; }
    // Headers of the last response ("" when absent).
    const std::wstring& GetContentType() const { return m_contentType; }
    const std::wstring& GetRetryAfter() const { return m_retryAfter; }
    const std::wstring& GetContentRange() const { return m_contentRange; }
    const std::wstring& GetETag() const { return m_etag; }
    const std::wstring& GetLastModified() const { return m_lastModified; }
    const std::wstring& GetResponseCookies() const { return m_responseCookies; }
    const std::wstring& GetStatusCode() const { return m_statusCode; }
    const std::wstring& GetLocation() const { return m_location; }
    // The address the request ended at, after the redirections WinHTTP followed.
    const std::wstring& GetFinalUrl() const { return m_finalUrl; }
    std::uint32_t GetLastError() const { return m_lastError; }
    const std::wstring& GetHostName() const { return m_hostName; }

    // An absolute address for a redirect target given relative to base.
    static std::wstring ResolveLocation(const std::wstring& base, const std::wstring& location);

    // The request was redirected to location (called by the status callback).
    void NoteRedirect(const std::wstring& location) {
        m_finalUrl = ResolveLocation(m_finalUrl, location);
    }

private:
    void ParseHeaders();
    // The user's proxy for m_url (its list and bypass list): the automatic configuration's
    // answer, else the manual settings; false when the user has none.
    bool UserProxyFor(std::wstring& proxy, std::wstring& bypass);
    // The proxy list the request goes through (the named one, the user's, or WinHTTP's own).
    std::wstring ProxyInUse() const;
    // Gives the credentials for a proxy's challenge offering these schemes; false when there
    // are none to give.
    bool AnswerProxy(void* request, std::uint32_t supported);
    void ConvertContent();
    bool ReadBody(void* request);

    void* m_session = nullptr;
    std::wstring m_url;
    std::wstring m_hostName;
    std::wstring m_responseHeader;
    std::wstring m_responseContent;
    std::wstring m_responseCharset;
    std::string m_responseBody;
    std::int64_t m_bodyLength = 0;
    int m_responseContentLength = 0;
    std::wstring m_responseCookies;
    std::wstring m_additionalCookies;
    std::string m_requestData;
    std::wstring m_additionalHeaders;
    std::wstring m_proxy;
    std::uint32_t m_lastError = 0;
    std::wstring m_statusCode;
    std::wstring m_userAgent = L"WinHttpClient";
    bool m_forceCharset = false;
    std::wstring m_proxyUser;
    std::wstring m_proxyPassword;
    std::wstring m_location;
    int m_resolveTimeout = 0, m_connectTimeout = 60000, m_sendTimeout = 30000,
        m_receiveTimeout = 30000;
    PackageWriter* m_writer = nullptr;
    void* m_proxySession = nullptr;  // the session through the user's proxy, once taken
    std::wstring m_userProxy;        // its proxy list
    bool m_proxySignIn = false;
    std::wstring m_finalUrl;
    std::function<void(std::int64_t)> m_progress;
    std::function<bool(const char*, std::size_t)> m_check;
    bool m_refused = false;
    bool m_diskFull = false;
    std::function<bool()> m_headersHook;
    std::wstring m_contentType;
    std::wstring m_retryAfter;
    std::wstring m_contentRange;
    std::wstring m_etag;
    std::wstring m_lastModified;
    std::int64_t m_contentLength64 = -1;
    bool m_readFailed = false;
    bool m_writeFailed = false;
    std::atomic<bool> m_aborted{false};
    std::mutex m_requestLock;      // guards m_request against Abort
    void* m_request = nullptr;     // the open request handle while an exchange runs
};
