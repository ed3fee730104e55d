#include <windows.h>
#include <psapi.h>


#include "CliOutput.h"
#include "Commands.h"
#include "download/DownloaderFactory.h"
#include "sys/SupportLog.h"

// download [--type N] [--abort-after MS] [--abort-on-retry] [--log FILE] [--peak-memory]
// <url> <target>: runs the downloader the pipeline would create for DownloadType N (default
// 1), restarting it on 1005 from the reporting thread as the pipeline does. Exit code 0 after
// 1003, 1 after 1004.
// --abort-after destroys the downloader after MS milliseconds if it has not finished (exit
// code 3; "destroying" and "destroyed" are printed around the destruction).
// --abort-on-retry destroys it when the first 1005 arrives, while the handler that received
// the 1005 is still running: that handler asks for the restart half a second after the
// destruction has begun, as an owner slow to answer would (exit code 3, same lines).
// --log appends the trace lines to FILE (UTF-8, as the installer's "-log" does).
// --peak-memory prints the process's peak working set at the end.
int RunDownloadCommand(const std::vector<std::wstring>& args) {
    int type = 1;
    DWORD abortAfter = INFINITE;
    bool abortOnRetry = false;
    bool peakMemory = false;
    std::wstring logPath;
    std::vector<std::wstring> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == L"--type" && i + 1 < args.size()) type = _wtoi(args[++i].c_str());
        else if (args[i] == L"--abort-after" && i + 1 < args.size())
            abortAfter = static_cast<DWORD>(_wtoi(args[++i].c_str()));
        else if (args[i] == L"--abort-on-retry") abortOnRetry = true;
        else if (args[i] == L"--log" && i + 1 < args.size()) logPath = args[++i];
        else if (args[i] == L"--peak-memory") peakMemory = true;
        else positional.push_back(args[i]);
    }
    if (positional.size() != 2) {
        PrintUtf8(L"usage: download [--type N] [--abort-after MS] [--abort-on-retry] "
                  L"[--log FILE] [--peak-memory] <url> <target>\n");
        return 2;
    }
    const Utils::SupportLog log(logPath);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE retrying = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE destroying = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int outcome = 1;
    CDownloader* downloader = nullptr;
    EventCallback callback = [&](int code, double value, const wchar_t* message) {
        PrintEvent(code, value, message);
        if (code == 1005) {
            if (abortOnRetry) {
                SetEvent(retrying);
                WaitForSingleObject(destroying, INFINITE);
                Sleep(500);  // the destruction is now waiting for this thread
            }
            downloader->Start();
        } else if (code == 1003 || code == 1004) {
            outcome = code == 1003 ? 0 : 1;
            SetEvent(done);
        }
    };
    downloader = CreateDownloader(type, callback, positional[0], positional[1]);
    if (!downloader) {
        PrintUtf8(L"downloader type " + std::to_wstring(type) + L" is not available\n");
        return 2;
    }
    downloader->Start();
    const HANDLE ends[2] = {done, retrying};
    const bool aborting = WaitForMultipleObjects(2, ends, FALSE, abortAfter) != WAIT_OBJECT_0;
    if (aborting) {
        outcome = 3;
        PrintUtf8(L"destroying\n");
        SetEvent(destroying);
    }
    delete downloader;  // stops and waits for its threads
    if (aborting) PrintUtf8(L"destroyed\n");
    CloseHandle(done);
    CloseHandle(retrying);
    CloseHandle(destroying);
    if (peakMemory) {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        PrintUtf8(L"PeakWorkingSet=" + std::to_wstring(counters.PeakWorkingSetSize) + L"\n");
    }
    return outcome;
}
