#include "download/WinHttpDownloader.h"

#include <windows.h>


#include "download/Checksum.h"
#include "download/ChecksumCheck.h"
#include "download/PackageStart.h"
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

std::int64_t WinHttpDownloader::Attempt() {
    WinHttpClient client(m_url);
    {
        // A shutdown that has begun leaves the target untouched; one that begins later aborts
        // this exchange, and the target is deleted below.
        std::lock_guard<std::mutex> guard(m_clientLock);
        if (Stopping()) return -1;
        m_client = &client;
    }
    // A body appended to an earlier download would corrupt the package: start empty.
    if (FILE* file = _wfopen(m_target.c_str(), L"wb")) {
        fclose(file);
    } else {
        const DWORD error = ::GetLastError();
        {
            std::lock_guard<std::mutex> guard(m_clientLock);
            m_client = nullptr;
        }
        Send(DL_CODE_FAIL, error, L"WinHttp");
        return -1;
    }
    client.SetResponseFilePath(m_target);
    std::int64_t lastReport = 0;
    client.SetBodyProgress([&](std::int64_t received) {
        const std::int64_t length = client.GetContentLength64();
        const int status = _wtoi(client.GetStatusCode().c_str());
        if (length <= 0 || received <= 0 || status < 200 || status >= 300) return;
        const std::int64_t now = Utils::NowSeconds();
        if (now < lastReport + 1) return;
        lastReport = now;
        const double fraction = received >= length ? 1.0 : double(received) / double(length);
        Send(DL_CODE_PROGRESS, fraction, L"");
    });
    // The package is a Windows program: a body of another kind is refused at its first bytes.
    std::string lead;
    client.SetBodyCheck([&](const char* data, std::size_t size) {
        const int status = _wtoi(client.GetStatusCode().c_str());
        if (status < 200 || status >= 300 || lead.size() >= 2) return true;
        lead.append(data, size < 2 - lead.size() ? size : 2 - lead.size());
        return lead.size() < 2 || StartsLikeProgram(lead.data(), lead.size());
    });
    const bool ok = client.SendHttpRequest(L"GET");
    {
        std::lock_guard<std::mutex> guard(m_clientLock);
        m_client = nullptr;
    }
    const int status = _wtoi(client.GetStatusCode().c_str());
    const std::int64_t length = client.GetContentLength64();
    // Only a body read to its end, written whole, and as long as announced is a download.
    const bool whole = ok && status >= 200 && status < 300 && !client.BodyIncomplete() &&
                       (length < 0 || client.GetRawResponseReceivedSize() == length);
    if (!whole || Stopping()) {
        DeleteFileW(m_target.c_str());
        DWORD error = client.GetLastError();
        if (ok && (status < 200 || status >= 300)) error = status;
        if (client.BodyRefused()) {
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
            DEBUG_LOG(L"the disk is full: the download stops\r\n");
            Send(DL_CODE_FAIL, DL_STOP_DISK_FULL, L"WinHttp");
            return -1;
        }
        const std::int64_t asked =
            ok ? AskedRetrySeconds(status, Utils::ToNarrow(client.GetRetryAfter(), CP_UTF8),
                                   Utils::NowSeconds())
               : -1;
        if (asked >= 0 && !Stopping()) return asked;
        Send(DL_CODE_FAIL, error, L"WinHttp");
        return -1;
    }
    const std::string expected = GetUrlMd5(Utils::ToNarrow(client.GetFinalUrl(), CP_UTF8));
    if (!VerifyFinishedDownload(m_target, expected, m_packageLock, kFileMd5Failed,
                                kUrlMd5Missing, L"WinHttp", m_retried,
                                [this](int c, double v, const wchar_t* t) { Send(c, v, t); }))
        return -1;
    Send(DL_CODE_SUCCESS, 0.0, L"WinHttp");
    return -1;
}
