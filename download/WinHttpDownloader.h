#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "download/Downloader.h"
#include "download/ResumeRecord.h"

// Downloads with one GET through WinHttpClient into "<target>.part" and reports like the
// other downloaders: 1001, 1002 (fraction of the file, at most once a second), 1003 when the
// part holds the whole file, every byte read and written, has become the target, and its MD5
// (computed from the locked finished file, see VerifyFinishedDownload) matches the final
// address; 1005 once and then 1004 on a mismatch, 1004 on any other failure. A part file
// left by an earlier attempt, or by an earlier run when its record (ResumeFiles.h) can tell
// the file by an MD5 or a validator, is continued with Range and If-Range: a 206 of the same
// file appends, a 200 begins the part again with its body, a 416 for a complete part goes to
// verification. A 429 or 503 with Retry-After is asked again after that wait (at
// most a minute), up to kAttempts exchanges in all; a body that is no Windows program and a
// full disk end the download at once (DownloadStop). Destroying it aborts a running exchange; no event follows, and a
// restart asked for meanwhile touches no file.
class WinHttpClient;

class WinHttpDownloader : public CDownloader {
public:
    WinHttpDownloader(EventCallback callback, const std::wstring& url, const std::wstring& target);
    ~WinHttpDownloader() override;

    int Start() override;

private:
    void AbortRunningWork() override;
    static const int kAttempts = 6;
    void Run();
    // One exchange and its outcome's events; the wait a 429 or 503 asked for (seconds)
    // when the exchange is to be repeated, else -1 (the outcome was sent).
    std::int64_t Attempt();
    std::int64_t ResumeOffset();
    void Send(int code, double value, const wchar_t* text);

    EventCallback m_callback;
    std::wstring m_target;
    std::wstring m_url;
    bool m_retried = false;
    bool m_adopted = false;  // the part file's record has been read (or begun) by this downloader
    ResumeRecord m_record;   // what the part file holds
    std::mutex m_clientLock;           // guards m_client
    WinHttpClient* m_client = nullptr;  // the exchange running on the worker, if any
};
