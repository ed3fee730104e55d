#include "download/CurlClient.h"

#include "download/CurlHandle.h"  // before windows.h: it brings winsock2.h
#include "download/ServerCertificate.h"
#include "download/StallLimit.h"
#include "download/UserProxy.h"

#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <io.h>
#include <vector>

#include "download/Checksum.h"
#include "download/PackageStart.h"
#include "download/ResumeFiles.h"
#include "download/RetryAfter.h"
#include "sys/DebugLog.h"
#include "sys/Clock.h"
#include "sys/TextConversion.h"

std::wstring CurlErrorText(int code) {
    return Utils::ToWide(std::string(curl_easy_strerror(static_cast<CURLcode>(code))), 0);
}

std::string NarrowUrl(const std::wstring& url) {
    const std::string narrow =
        Utils::ToNarrow(url, url.compare(0, 8, L"file:///") == 0 ? 0 : CP_UTF8);
    // libcurl refuses an address with a space in it; a folder name on local media or a share
    // often has one.
    std::string escaped;
    for (char c : narrow) {
        if (c == ' ') escaped += "%20";
        else escaped += c;
    }
    return escaped;
}

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

int SetBodyTransferOptions(CURL* h, const std::string& url,
                           size_t (*write)(char*, size_t, size_t, void*), void* writeData,
                           size_t (*header)(char*, size_t, size_t, void*), void* headerData,
                           int (*progress)(void*, std::int64_t, std::int64_t, std::int64_t,
                                           std::int64_t),
                           void* progressData, long stallSeconds) {
    int options = 0;
    options |= curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    options |= SetCommonOptions(h, url);
    options |= curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write);
    options |= curl_easy_setopt(h, CURLOPT_WRITEDATA, writeData);
    options |= curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, header);
    options |= curl_easy_setopt(h, CURLOPT_HEADERDATA, headerData);
    options |= curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    options |= curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress);
    options |= curl_easy_setopt(h, CURLOPT_XFERINFODATA, progressData);
    options |= curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    options |= curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
    // A server that stops sending must not hold the download for ever.
    options |= curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    options |= curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    return options;
}

bool ResolutionStatusAccepted(long status, const std::string& effectiveUrl) {
    if (status == 0) return effectiveUrl.compare(0, 7, "file://") == 0;
    return status >= 200 && status <= 399;
}

namespace {
// The progress function of the header-only requests: aborts the request once the flag is set.
int AbortWhenStopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}
}  // namespace

int SetHeaderRequestOptions(CURL* handle, const std::string& url,
                            const std::atomic<bool>* stop) {
    int result = 0;
    result |= curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    result |= SetCommonOptions(handle, url);
    result |= curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DiscardBody);
    result |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
    // A server that accepts the request and never answers must not hold the download (and
    // the owner waiting to destroy it) for ever.
    result |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, StallSeconds());
    result |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    result |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopped);
    result |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA,
                               const_cast<void*>(static_cast<const void*>(stop)));
    return result;
}

int SetCommonOptions(CURL* handle, const std::string& url) {
    int result = 0;
    result |= curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_MAXREDIRS, CurlClient::kMaxRedirects);
    result |= curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file");
    result |= curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Certificates are checked against the system's store (Schannel), host name included:
    // an elevated installer must not run what a man in the middle hands it.
    result |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Revoked certificates are refused; an unreachable revocation server is not a refusal.
    result |= curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, (long)CURLSSLOPT_REVOKE_BEST_EFFORT);
    result |= SetServerCertificateCheck(handle);
    result |= SetUserProxy(handle, url);
    return result;
}

namespace {

const long kReceiveBufferSize = 512 * 1024;

// libcurl is initialised once per process, before the first handle.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
};

CURL* NewHandle() {
    static CurlGlobal global;
    return curl_easy_init();
}

}  // namespace

CurlClient::CurlClient(const std::wstring& url, const std::wstring& target, void* owner,
                       ProgressHook hook)
    : m_url(url), m_target(target), m_owner(owner), m_hook(hook) {}

// The part file stays: a later run continues it when its record allows.
CurlClient::~CurlClient() { m_stop = true; }

std::wstring CurlClient::GetFilePath(bool part) const {
    return part ? m_target + L".part" : m_target;
}

int CurlClient::Start() {
    DEBUG_LOG(L"start download\r\n");
    const std::wstring partPath = GetFilePath(true);
    const std::string url = NarrowUrl(m_url);
    int result = 0;
    m_notPackage = false;
    m_diskFull = false;
    m_retryAfter = -1;
    m_proxySignIn = false;

    if (m_finalUrl.empty() || m_fileLength < kMinimumLength) Resolve(url);
    if (m_stop) {
        result = CURLE_ABORTED_BY_CALLBACK;  // nothing is opened or requested any more
    } else if (m_proxySignIn) {
        result = kProxySignIn;
    } else if (m_finalUrl.empty() || m_fileLength < kMinimumLength ||
               !(m_fileLength < 9.2e18)) {
        result = kNotResolved;
        m_retryAfter = AskedRetrySeconds(m_resolutionHead.status, m_resolutionHead.retryAfter,
                                         Utils::NowSeconds());
    } else {
        AdoptParts();
        if (!m_part.Open(partPath)) result = kPartFileFailed;
        else result = Transfer(static_cast<std::int64_t>(m_fileLength));
        if (result != 0)
            m_retryAfter = AskedRetrySeconds(m_head.status, m_head.retryAfter, Utils::NowSeconds());
    }
    if (m_part.IsOpen() && !m_part.Flush()) {
        if (result == 0) result = CURLE_WRITE_ERROR;
        if (m_part.DiskFull()) m_diskFull = true;
    }
    if (m_notPackage || m_diskFull) {
        // Nothing of this answer is worth keeping: the next address, or nothing, follows.
        m_part.Close();
        RemoveResumeFiles(m_target);
        m_adopted = false;
        result = m_notPackage ? kNotPackage : kDiskFull;
        if (m_diskFull) DEBUG_LOG(L"the disk is full: the download stops\r\n");
    }
    if (result == 0) {
        // Only a part file of exactly the resolved length is a finished download.
        const std::int64_t size = m_part.Size();
        if (size < m_expected) {
            result = CURLE_PARTIAL_FILE;
        } else if (size > m_expected) {
            m_part.Close();
            _wremove(partPath.c_str());
            result = CURLE_WRITE_ERROR;
        }
    }
    // A failed attempt lets go of its part: whoever continues it (the next attempt, another
    // address's downloader, a later run) opens and hashes it again.
    if (result != 0) m_part.Close();
    if (result == 0) {
        if (!m_part.Finish(m_target, m_finishedLock, m_writtenMd5)) result = kFinishFailed;
        _wremove(ResumeRecordPath(m_target).c_str());
        m_adopted = false;
    }
    // The attempt's outcome, after the checks that can still fail it.
    DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
    DEBUG_LOG(L"end download\r\n");
    return result;
}

// Takes the part file left beside the target when it holds bytes of the file just resolved
// (an earlier run's, or an earlier address's), else removes it; once per resolved file.
void CurlClient::TakeFinished(Utils::UniqueHandle& lock, std::string& md5) {
    lock = std::move(m_finishedLock);
    md5 = m_writtenMd5;
}

void CurlClient::AdoptParts() {
    ResumeRecord fresh;
    fresh.type = 1;
    fresh.md5 = GetUrlMd5(m_finalUrl);
    if (fresh.md5.size() != 32) fresh.md5.clear();
    fresh.length = static_cast<std::int64_t>(m_fileLength);
    if (m_adopted && fresh.md5 == m_record.md5 && fresh.length == m_record.length) return;
    ResumeRecord stored;
    if (::AdoptParts(m_target, fresh, &stored)) {
        m_record = stored;
        DEBUG_LOG(L"continuing the part file of an earlier download: %lld bytes\r\n",
                  static_cast<long long>(PartFileSize(GetFilePath(true))));
    } else {
        m_record = fresh;
    }
    m_adopted = true;
}

// The part file begins again with the answer now arriving: its record names that answer.
void CurlClient::NoteFreshStart() {
    m_record.validator = ChooseValidator(m_head.etag, m_head.lastModified);
    WriteResumeRecord(m_target, m_record);
}

// Resolves the final address and the length. Only a request that succeeded yields an
// address: when every request fails, the final address stays empty (the configured address,
// a redirector, would carry no checksum), and the next attempt resolves again.
void CurlClient::Resolve(const std::string& url) {
    m_finalUrl.clear();
    m_fileLength = -1.0;
    int result = 0;
    {
        CurlEasy head(Head(url, result));
        if (head && result == CURLE_OK) {
            m_finalUrl = GetRealUrl(head.get());
            m_fileLength = GetDownloadFileLength(head.get());
        }
    }
    if (m_stop || m_proxySignIn || (!m_finalUrl.empty() && m_fileLength >= kMinimumLength)) return;
    m_finalUrl = GetRealUrl_Str(url);
    if (!m_finalUrl.empty() && !m_stop && !m_proxySignIn)
        m_fileLength = GetDownloadFileLength_Str(m_finalUrl);
}

// Runs the main transfer into the open part file, resuming what it holds. A resume the server
// answered with the whole file or with another range (libcurl refuses it before any byte is
// written, or the first block shows it) empties the part file: the next attempt starts at 0.
int CurlClient::Transfer(std::int64_t length) {
    m_expected = length;
    m_partSize = m_part.Size();
    if (m_partSize > length && !TruncatePart()) return kPartFileFailed;  // not this file's bytes
    // A part shorter than the program's mark is begun again: the mark is checked on arrival.
    if (m_partSize > 0 && m_partSize < 2 && !TruncatePart()) return kPartFileFailed;
    if (m_partSize == 0) m_mark.Reset();
    m_resumeOffset = m_partSize;
    if (m_partSize == length) return 0;  // an earlier attempt got every byte

    CurlEasy transfer(NewHandle());
    if (!transfer) return kNoHandle;
    m_transfer = transfer.get();
    CURL* h = m_transfer;
    // A large buffer keeps the number of socket reads low.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    CurlList headers(curl_slist_append(nullptr, "Connection: keep-alive"));
    curl_slist_append(headers.get(), "Accept-Encoding: gzip, deflate");
    // The rest only if the file is still the one the part file began with; else the whole
    // file comes, and the part file begins again with it.
    const std::string ifRange = "If-Range: " + m_record.validator;
    if (m_resumeOffset > 0 && !m_record.validator.empty())
        curl_slist_append(headers.get(), ifRange.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, 10L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
    int options = SetBodyTransferOptions(h, m_finalUrl, &CurlClient::WriteToFile, this,
                                         &CurlClient::ReadHeader, this,
                                         &CurlClient::ProgressCallback, this, StallSeconds());
    if (static_cast<double>(m_resumeOffset) > 1e-10)
        options |= curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE,
                                    static_cast<curl_off_t>(m_resumeOffset));
    m_bodyChecked = false;
    m_head = ResponseHead();
    const int result = options == 0 ? Perform(h) : options;
    m_transfer = nullptr;
    if (result == CURLE_RANGE_ERROR && !TruncatePart()) return kPartFileFailed;
    return result;
}

// Empties the part file: its bytes cannot be continued.
bool CurlClient::TruncatePart() {
    if (!m_part.Truncate()) return false;
    m_partSize = 0;
    m_resumeOffset = 0;
    m_mark.Reset();
    return true;
}

// Follows the answers of a header-only request: what a refusal asks for (Retry-After).
void CurlClient::WatchResolutionHeaders(CURL* handle) {
    m_resolutionHead = ResponseHead();
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CurlClient::ReadResolutionHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

size_t CurlClient::ReadResolutionHeader(char* data, size_t size, size_t count, void* client) {
    static_cast<CurlClient*>(client)->m_resolutionHead.ReadHeaderLine(data, size * count);
    return size * count;
}

// Keeps the file's first bytes as they arrive (n bytes written at m_partSize); false, with the
// answer traced, when they are not a Windows program's.
bool CurlClient::CheckLead(const char* data, size_t n) {
    if (m_partSize >= 2 || m_mark.Take(data, n)) return true;
    DEBUG_LOG(L"the answer is not the package: %s (status %ld)\r\n",
              Utils::ToWide(DescribeNonPackage(m_head.contentType), CP_UTF8).c_str(),
              m_head.status);
    m_notPackage = true;
    return false;
}

// Performs a request; a proxy's demand for a sign-in ends the attempt (Start returns
// kProxySignIn), whichever request met it.
int CurlClient::Perform(CURL* handle) {
    const int result = PerformRequest(handle);
    if (result == kProxySignIn) m_proxySignIn = true;
    return result;
}

CURL* CurlClient::Head(const std::string& url, int& result) {
    CURL* handle = NewHandle();
    result = 0;
    if (handle) {
        result = SetHeaderRequestOptions(handle, url, &m_stop);
        WatchResolutionHeaders(handle);
        if (result == 0) {
            result = Perform(handle);
            if (result != 0) DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
        }
    }
    DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
    return handle;
}

std::string CurlClient::GetRealUrl(CURL* handle) {
    char* url = nullptr;
    if (!handle || curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return std::string();
    return url;
}

double CurlClient::GetDownloadFileLength(CURL* handle) {
    if (!handle) return -1.0;
    double length = -1.0;
    const int result = curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD, &length);
    DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        !ResolutionStatusAccepted(status, GetRealUrl(handle)))
        return -1.0;
    return length;
}

std::string CurlClient::GetRealUrl_Str(const std::string& url) {
    CurlEasy handle(NewHandle());
    if (!handle) return std::string();
    std::string effective;
    WatchResolutionHeaders(handle.get());
    if (SetHeaderRequestOptions(handle.get(), url, &m_stop) == 0) {
        const int result = Perform(handle.get());
        if (result != 0) {
            DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
        } else {
            effective = GetRealUrl(handle.get());
            if (effective.empty()) effective = url;
        }
    }
    return effective;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url) {
    double length = -1.0;
    int result = 0;
    CurlEasy request(NewHandle());
    if (CURL* handle = request.get()) {
        result |= SetHeaderRequestOptions(handle, url, &m_stop);
        result |= curl_easy_setopt(handle, CURLOPT_HEADER, 1L);
        WatchResolutionHeaders(handle);
        if (result == 0) {
            result = Perform(handle);
            if (result == 0) {
                curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD, &length);
                long status = 0;
                result = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
            }
        }
    }
    DEBUG_LOG(L"error:%d:%s\r\n", result, CurlErrorText(result).c_str());
    return length;
}

int CurlClient::ProgressCallback(void* client, std::int64_t total, std::int64_t now,
                                 std::int64_t, std::int64_t) {
    CurlClient* self = static_cast<CurlClient*>(client);
    if (self->m_stop) return 1;
    const std::int64_t seconds = Utils::NowSeconds();
    if (!(seconds >= self->m_lastProgressTime + 1)) return 0;
    self->m_lastProgressTime = seconds;
    double speed = 0.0;
    curl_easy_getinfo(self->m_transfer, CURLINFO_SPEED_DOWNLOAD, &speed);
    double percent;
    if (self->m_fileLength > kMinimumLength) {
        const std::int64_t resumed = self->m_resumeOffset > 0 ? self->m_resumeOffset : 0;
        percent = static_cast<double>(now + resumed) / self->m_fileLength * 100;
    } else {
        if (now <= 0 || total <= 0) return 0;
        percent = static_cast<double>(now) * 100 / static_cast<double>(total);
    }
    if (percent == 0) return 0;
    if (self->m_hook) self->m_hook(self->m_owner, speed, percent);
    if (total != 0)
        DEBUG_LOG(L" %dM %dM   progress:%f%%  speed:%f \n", static_cast<int>(now / 1048576),
                  static_cast<int>(total / 1048576),
                  static_cast<double>(static_cast<float>(percent)),
                  static_cast<double>(static_cast<float>(speed / 1024)));
    return 0;
}

size_t CurlClient::ReadHeader(char* data, size_t size, size_t count, void* client) {
    static_cast<CurlClient*>(client)->m_head.ReadHeaderLine(data, size * count);
    return size * count;
}

// Writes a block of the body into the part file. The first block decides
// whether the body continues the part file, replaces it (the server ignored the range) or is
// unusable; a body running past the resolved length is refused, and the part file with it.
size_t CurlClient::WriteToFile(char* data, size_t size, size_t count, void* client) {
    CurlClient* self = static_cast<CurlClient*>(client);
    const size_t n = size * count;
    if (!self->m_bodyChecked) {
        self->m_bodyChecked = true;
        switch (FitResumedBody(self->m_head, self->m_resumeOffset)) {
        case BodyFit::Expected:
            break;
        case BodyFit::WholeFile:
            DEBUG_LOG(L"range ignored by the server, restarting from byte 0\r\n");
            if (!self->TruncatePart()) return 0;
            break;
        case BodyFit::WrongRange:
            DEBUG_LOG(L"unexpected Content-Range, restarting from byte 0\r\n");
            self->TruncatePart();
            return 0;
        }
    }
    if (self->m_partSize + static_cast<std::int64_t>(n) > self->m_expected) {
        DEBUG_LOG(L"body longer than %lld bytes\r\n", static_cast<long long>(self->m_expected));
        self->TruncatePart();
        return 0;
    }
    if (!self->CheckLead(data, n)) {
        self->TruncatePart();
        return 0;
    }
    if (self->m_partSize == 0) self->NoteFreshStart();
    if (!self->m_part.Write(data, n)) {
        DEBUG_LOG(L"writing the part file failed (%u bytes)\r\n", static_cast<unsigned>(n));
        if (self->m_part.DiskFull()) self->m_diskFull = true;
        return 0;
    }
    self->m_partSize = self->m_part.Size();
    return n;
}
