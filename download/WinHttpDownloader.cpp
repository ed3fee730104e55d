#include "download/WinHttpDownloader.h"

#include <windows.h>

#include <sys/stat.h>


#include "download/Checksum.h"
#include "download/ChecksumCheck.h"
#include "download/PackageStart.h"
#include "download/PackageWriter.h"
#include "download/ResponseHead.h"
#include "download/ResumeFiles.h"
#include "download/RetryAfter.h"
#include "download/WinHttpClient.h"
#include "sys/Clock.h"
#include "sys/DebugLog.h"
#include "sys/TextConversion.h"

namespace {
const wchar_t kFileMd5Failed[] = L"winhttp\x6587\x4ef6md5\x6821\x9a8c\x5931\x8d25";  // winhttp文件md5校验失败
const wchar_t kUrlMd5Missing[] = L"winhttp\x83b7\x53d6url-md5\x5931\x8d25";         // winhttp获取url-md5失败
}  // namespace

WinHttpDownloader::WinHttpDownloader(EventCallback callback, const std::wstring& url,
                                     const std::wstring& target)
    : m_callback(std::move(callback)), m_target(target), m_url(url) {}

WinHttpDownloader::~WinHttpDownloader() { Shutdown(); }

void WinHttpDownloader::AbortRunningWork() {
    std::lock_guard<std::mutex> guard(m_clientLock);
    if (m_client) m_client->Abort();
}

int WinHttpDownloader::Start() {
    return StartWorker([](void* self) { static_cast<WinHttpDownloader*>(self)->Run(); });
}

void WinHttpDownloader::Send(int code, double value, const wchar_t* text) {
    if (Stopping()) return;
    if (m_callback) m_callback(code, value, text);
}

void WinHttpDownloader::Run() {
    Send(DL_CODE_START, 1.0, L"");
    // Only a 429 or 503 that says when to come back is asked again, after that wait.
    for (int attempt = 1;; ++attempt) {
        const std::int64_t asked = Attempt();
        if (asked < 0 || attempt >= kAttempts || Stopping()) return;
        const unsigned pause = RetryPauseMs(asked, 0);
        DEBUG_LOG(L"the server asks to retry after %lld s: waiting %u ms\r\n",
                  static_cast<long long>(asked), pause);
        if (!Utils::SleepUnless(pause, *StopFlag())) return;
    }
}

// The part file this attempt continues (its size), or 0 when it begins afresh. Once per
// downloader an earlier run's part is taken only with a record of this downloader that can
// tell the file by an MD5 or a validator; later attempts continue their own part.
std::int64_t WinHttpDownloader::ResumeOffset() {
    const std::wstring part = SinglePartPath(m_target);
    if (!m_adopted) {
        ResumeRecord stored;
        m_adopted = true;
        if (ReadResumeRecord(m_target, stored) && stored.type == 2 &&
            (stored.md5.size() == 32 || !stored.validator.empty())) {
            m_record = stored;
        } else {
            RemoveResumeFiles(m_target);
            m_record = ResumeRecord();
            m_record.type = 2;
        }
    }
    const std::int64_t size = PartFileSize(part);
    if (size <= 0 || m_record.length <= 0 || size > m_record.length) return 0;
    return size;
}

std::int64_t WinHttpDownloader::Attempt() {
    WinHttpClient client(m_url);
    {
        // A shutdown that has begun leaves the files untouched; one that begins later aborts
        // this exchange, whose part file stays for a later run.
        std::lock_guard<std::mutex> guard(m_clientLock);
        if (Stopping()) return -1;
        m_client = &client;
    }
    const std::wstring part = SinglePartPath(m_target);
    DeleteFileW(m_target.c_str());  // a package of an earlier download is not this one
    std::int64_t offset = ResumeOffset();
    const bool resuming = offset > 0;
    // The part is written and hashed through this writer; a failed attempt lets go of it.
    PackageWriter writer;
    if (!writer.Open(part) || (offset == 0 && !writer.Truncate())) {
        const DWORD error = ::GetLastError();
        {
            std::lock_guard<std::mutex> guard(m_clientLock);
            m_client = nullptr;
        }
        Send(DL_CODE_FAIL, error, L"WinHttp");
        return -1;
    }
    if (offset > 0) {
        // The rest, only if the file is still the one the part began with.
        std::wstring headers = L"Range: bytes=" + std::to_wstring(offset) + L"-";
        if (!m_record.validator.empty())
            headers += L"\r\nIf-Range: " + Utils::ToWide(m_record.validator, CP_UTF8);
        client.SetAdditionalRequestHeaders(headers);
        DEBUG_LOG(L"continuing the part file from byte %lld\r\n", static_cast<long long>(offset));
    }
    client.SetResponseWriter(&writer);
    std::int64_t total = -1;  // the file's length, once the answer tells it
    bool complete = false;    // a 416: the part already holds the whole file
    bool unknownLength = false;  // a 200 without Content-Length: its body up to the close
    client.SetHeadersHook([&] {
        const int status = _wtoi(client.GetStatusCode().c_str());
        const std::string md5 = GetUrlMd5(Utils::ToNarrow(client.GetFinalUrl(), CP_UTF8));
        ResponseHead head;
        const std::string range = "Content-Range: " + Utils::ToNarrow(client.GetContentRange(), CP_UTF8);
        head.ReadHeaderLine(range.data(), range.size());
        if (status == 206 && offset > 0 && head.hasRange && head.rangeFirst == offset &&
            head.rangeTotal == m_record.length &&
            (md5.size() == 32 ? md5 : std::string()) == m_record.md5) {
            total = m_record.length;
            return true;  // the rest of the same file
        }
        if (status == 416 && offset == m_record.length) {
            complete = true;
            return false;
        }
        if (status < 200 || status >= 300) return false;  // an error page is no part of it
        if (status == 206) {
            // Another range, or of another file: nothing to continue with, start again.
            RemoveResumeFiles(m_target);
            m_record = ResumeRecord();
            m_record.type = 2;
            offset = -1;  // the exchange fails; the next starts from 0
            return false;
        }
        if (client.GetContentLength64() <= 0) {
            // No length: the body read to its end is the file, and nothing can be continued.
            RemoveResumeFiles(m_target);
            m_record = ResumeRecord();
            m_record.type = 2;
            offset = 0;
            unknownLength = true;
            return writer.Truncate();
        }
        // The whole file (the first request, or the file changed since the part began):
        // the part begins again with this body, and its record names this answer.
        if (offset > 0) DEBUG_LOG(L"the file has changed: its part file begins again\r\n");
        offset = 0;
        if (!writer.Truncate()) return false;
        m_record.md5 = md5.size() == 32 ? md5 : std::string();
        m_record.length = client.GetContentLength64();
        m_record.validator = ChooseValidator(Utils::ToNarrow(client.GetETag(), CP_UTF8),
                                             Utils::ToNarrow(client.GetLastModified(), CP_UTF8));
        WriteResumeRecord(m_target, m_record);
        total = m_record.length;
        return true;
    });
    std::int64_t lastReport = 0;
    client.SetBodyProgress([&](std::int64_t received) {
        if (total <= 0 || received <= 0) return;
        const std::int64_t now = Utils::NowSeconds();
        if (now < lastReport + 1) return;
        lastReport = now;
        const std::int64_t done = offset + received;
        Send(DL_CODE_PROGRESS, done >= total ? 1.0 : double(done) / double(total), L"");
    });
    // The package is a Windows program: a body of another kind is refused at its first bytes.
    ProgramMark mark;
    client.SetBodyCheck(
        [&](const char* data, std::size_t size) { return offset != 0 || mark.Take(data, size); });
    const bool ok = client.SendHttpRequest(L"GET");
    {
        std::lock_guard<std::mutex> guard(m_clientLock);
        m_client = nullptr;
    }
    const int status = _wtoi(client.GetStatusCode().c_str());
    // Only a part holding the whole file, every byte read and written, is a download.
    const bool read = ok && status >= 200 && status < 300 && !client.BodyIncomplete();
    const std::int64_t size = writer.Size();
    const bool whole = complete || (read && total > 0 && size == total) ||
                       (read && unknownLength && size > 0);
    if (!whole || Stopping()) {
        writer.Close();
        DWORD error = client.GetLastError();
        if (ok && (status < 200 || status >= 300)) error = status;
        if (ok && size > total && total > 0) {
            RemoveResumeFiles(m_target);  // more than the file: not its bytes
            m_adopted = false;
        }
        if (client.ProxySignIn()) {
            // Asking again meets the same proxy; the parts stay for a run that can sign in.
            Send(DL_CODE_FAIL, DL_STOP_PROXY_SIGN_IN, L"WinHttp");
            return -1;
        }
        if (client.BodyRefused()) {
            RemoveResumeFiles(m_target);
            m_adopted = false;
            DEBUG_LOG(L"the answer is not the package: %s (status %d)\r\n",
                      Utils::ToWide(DescribeNonPackage(Utils::ToNarrow(client.GetContentType(),
                                                                       CP_UTF8)),
                                    CP_UTF8)
                          .c_str(),
                      status);
            Send(DL_CODE_FAIL, DL_STOP_NOT_PACKAGE, L"WinHttp");
            return -1;
        }
        if (client.DiskFull()) {
            RemoveResumeFiles(m_target);
            m_adopted = false;
            DEBUG_LOG(L"the disk is full: the download stops\r\n");
            Send(DL_CODE_FAIL, DL_STOP_DISK_FULL, L"WinHttp");
            return -1;
        }
        const std::int64_t asked =
            ok ? AskedRetrySeconds(status, Utils::ToNarrow(client.GetRetryAfter(), CP_UTF8),
                                   Utils::NowSeconds())
               : -1;
        if (asked >= 0 && !Stopping()) return asked;
        if (offset < 0 && resuming && !Stopping()) {
            // The part could not be continued (another range came): once more from byte 0.
            DEBUG_LOG(L"the part file cannot be continued: starting again\r\n");
            return Attempt();
        }
        Send(DL_CODE_FAIL, error, L"WinHttp");
        return -1;
    }
    // The finished part becomes the package, handed over locked; its record goes with it.
    std::string written;
    const bool handed = writer.Finish(m_target, m_packageLock, written);
    const DWORD handError = ::GetLastError();
    RemoveResumeFiles(m_target);
    m_adopted = false;
    if (!handed) {
        Send(DL_CODE_FAIL, handError, L"WinHttp");
        return -1;
    }
    const std::string expected = GetUrlMd5(Utils::ToNarrow(client.GetFinalUrl(), CP_UTF8));
    if (!VerifyFinishedDownload(m_target, expected, written, m_packageLock, kFileMd5Failed,
                                kUrlMd5Missing, L"WinHttp", m_retried,
                                [this](int c, double v, const wchar_t* t) { Send(c, v, t); }))
        return -1;
    Send(DL_CODE_SUCCESS, 0.0, L"WinHttp");
    return -1;
}
