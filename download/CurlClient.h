#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "download/Downloader.h"
#include "download/PackageStart.h"
#include "download/PackageWriter.h"
#include "download/ResponseHead.h"
#include "download/ResumeRecord.h"
#include "sys/UniqueHandle.h"

typedef void CURL;

// One resumable HTTP download over libcurl: resolves the final address and the length,
// transfers into "<target>.part" and renames it to the target once the part file holds
// exactly the resolved length. A part file is continued by a later attempt, and by a later
// run when its record (ResumeFiles.h) says it holds bytes of the same file (the same MD5 and
// length, and an MD5 or a validator to tell them by); a resumed request carries If-Range.
// The part file is written and hashed by a PackageWriter, which hands the finished file over
// locked (TakeFinished); the downloader judges it (VerifyFinishedDownload).
class CurlClient {
public:
    using ProgressHook = void (*)(void* owner, double speed, double percent);

    static const int kDiskFull = DL_STOP_DISK_FULL;
    static const int kNotPackage = DL_STOP_NOT_PACKAGE;
    static const int kProxySignIn = DL_STOP_PROXY_SIGN_IN;
    static const int kFinishFailed = -995;   // the finished part file could not be put in place
    static const int kPartFileFailed = -996;
    static const int kNoHandle = -997;
    static const int kNotResolved = -998;
    static const std::int64_t kMinimumLength = 1048576;
    static const long kMaxRedirects = 20;

    CurlClient(const std::wstring& url, const std::wstring& target, void* owner,
               ProgressHook hook);
    ~CurlClient();

    // Blocks for the whole transfer: 0 when the file is complete at the target path, a
    // libcurl result, or one of the codes above. The final address and the length are
    // resolved again as long as no attempt has resolved both; an attempt whose resolution
    // fails leaves the final address empty and ends with kNotResolved.
    int Start();
    // Aborts the running request (transfer or header-only request) within about a second;
    // nothing more is requested afterwards.
    void Stop() { m_stop = true; }
    bool Stopping() const { return m_stop; }

    std::wstring GetFilePath(bool part) const;
    // The wait, in seconds, that the last failed attempt's answer asked for (a 429 or 503
    // with Retry-After); -1 when it asked nothing.
    std::int64_t RetryAfter() const { return m_retryAfter; }
    // The address the last successful resolution reached; empty when none did.
    const std::string& FinalUrl() const { return m_finalUrl; }
    // After a Start that returned 0: the lock on the target (null when it could not be taken)
    // and its MD5 as written (empty when it must be computed through the lock).
    void TakeFinished(Utils::UniqueHandle& lock, std::string& md5);

    // The header-only requests of the resolution. They follow redirections, give up when
    // nothing arrives for StallSeconds() and are aborted by Stop.
    // Head: the handle on which the request was performed (null when none could be made);
    // result receives the request's outcome.
    CURL* Head(const std::string& url, int& result);
    static std::string GetRealUrl(CURL* handle);
    static double GetDownloadFileLength(CURL* handle);
    // The final address, or empty when the request failed.
    std::string GetRealUrl_Str(const std::string& url);
    // The length announced by the answer (of any status); -1.0 when the request failed.
    double GetDownloadFileLength_Str(const std::string& url);

private:
    void Resolve(const std::string& url);
    int Perform(CURL* handle);
    int Transfer(std::int64_t length);
    bool TruncatePart();
    static int ProgressCallback(void* client, std::int64_t total, std::int64_t now,
                                std::int64_t, std::int64_t);
    static size_t WriteToFile(char* data, size_t size, size_t count, void* client);
    static size_t ReadHeader(char* data, size_t size, size_t count, void* client);
    static size_t ReadResolutionHeader(char* data, size_t size, size_t count, void* client);
    void AdoptParts();
    void NoteFreshStart();
    void WatchResolutionHeaders(CURL* handle);
    bool CheckLead(const char* data, size_t n);

    std::wstring m_url;
    std::wstring m_target;
    void* m_owner;
    CURL* m_transfer = nullptr;
    ProgressHook m_hook;
    double m_fileLength = -1.0;
    std::int64_t m_resumeOffset = -1;
    std::int64_t m_lastProgressTime = 0;
    std::atomic<bool> m_stop{false};
    std::string m_finalUrl;

    // State of the running transfer.
    PackageWriter m_part;          // the part file, open during an attempt
    Utils::UniqueHandle m_finishedLock;
    std::string m_writtenMd5;
    std::int64_t m_expected = 0;   // the resolved length
    std::int64_t m_partSize = 0;   // bytes in the part file
    bool m_bodyChecked = false;    // the response's status and range were looked at
    ResponseHead m_head;
    ResponseHead m_resolutionHead;  // the last answer to a header-only request
    ProgramMark m_mark;            // the file's first two bytes, as received
    bool m_notPackage = false;     // the body is not the package
    bool m_diskFull = false;       // a write found the disk full
    bool m_proxySignIn = false;    // a proxy asked for a sign-in that was not given
    std::int64_t m_retryAfter = -1;
    // The part file is this run's: adopted from an earlier run, or begun by this client.
    bool m_adopted = false;
    ResumeRecord m_record;  // what the part file holds
};

// Text of a libcurl result for the trace ("Unknown error" for the client's own codes).
std::wstring CurlErrorText(int code);
// The download address as libcurl gets it: UTF-8, or the ANSI code page for "file:///";
// spaces are sent as "%20".
std::string NarrowUrl(const std::wstring& url);
// Discards a response body (size times count accepted).
size_t DiscardBody(char* data, size_t size, size_t count, void* user);
// The options of a header-only request of the resolution (both downloaders): the address, the
// common options, no body, a 60 s connection limit and the stall limit (StallSeconds()); a
// request is aborted as soon as *stop is set. Returns the OR of their results.
int SetHeaderRequestOptions(CURL* handle, const std::string& url, const std::atomic<bool>* stop);
// The options every libcurl request shares: redirections followed (at most kMaxRedirects,
// never to anything but HTTP and HTTPS), the protocols allowed (HTTP, HTTPS, FILE), the
// certificate checks, and the user's proxy for url (UserProxy.h).
int SetCommonOptions(CURL* handle, const std::string& url);
// Whether a header-only request's answer gives the file's length: a status from 200 to 399,
// or none at all for a local file ("file://" answers without a status).
bool ResolutionStatusAccepted(long status, const std::string& effectiveUrl);
// The options of a transfer with a body (the single stream and each segment): the address and
// the common options, the body and header functions, the progress function, failure on an
// error status, a 60 s connection limit and the stall limit. Returns the OR of their results.
int SetBodyTransferOptions(CURL* handle, const std::string& url,
                           size_t (*write)(char*, size_t, size_t, void*), void* writeData,
                           size_t (*header)(char*, size_t, size_t, void*), void* headerData,
                           int (*progress)(void*, std::int64_t, std::int64_t, std::int64_t,
                                           std::int64_t),
                           void* progressData, long stallSeconds);
