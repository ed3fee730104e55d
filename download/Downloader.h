#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/DownloadStop.h"
#include "download/EventCallback.h"
#include "sys/UniqueHandle.h"

namespace Utils {
class Thread;
}

// Download event codes.
enum DownloadEvent {
    DL_CODE_START = 1001,
    DL_CODE_PROGRESS = 1002,
    DL_CODE_SUCCESS = 1003,
    DL_CODE_FAIL = 1004,
    DL_CODE_RETRY = 1005,
    DL_CODE_CHECK_FAIL = 1006,
};

// A downloader fetches the download address into the target file on threads of its own and
// reports through its event callback. The owner calls Start for the first download and again
// after each DL_CODE_RETRY, possibly from the thread that sent that event.
class CDownloader {
public:
    CDownloader();
    virtual ~CDownloader();
    virtual int Start() = 0;

    // Stops the download and waits for every thread this downloader started. From its
    // beginning no event is sent and Start starts nothing, also when a handler running on one
    // of those threads asks for a restart; running requests are aborted. An owner whose
    // handlers may call Start calls it before destroying the downloader, so that no handler
    // meets a downloader half destroyed; every downloader's destructor calls it as well.
    // Call it only from a thread the downloader did not start.
    void Shutdown();

    // The lock on the verified target (see VerifyFinishedDownload), handed over once with
    // DL_CODE_SUCCESS: whoever runs the package keeps it until the package has started.
    Utils::UniqueHandle TakePackageLock() { return std::move(m_packageLock); }

protected:
    // The common start: replaces the worker thread by a new one named "ABDEF" running body.
    // A restart requested from the worker thread itself does not wait for that thread; it is
    // joined by a later start or by Shutdown. Starts nothing once Shutdown has begun.
    int StartWorker(void (*body)(void* self));
    // Whether Shutdown has begun: no event is sent and running work ends.
    bool Stopping() const { return m_stopping; }
    const std::atomic<bool>* StopFlag() const { return &m_stopping; }
    // Called by Shutdown once starts are refused, before any thread is joined: aborts what is
    // running (requests waiting for a server) so that the joins end soon.
    virtual void AbortRunningWork() {}
    // Called by Shutdown after the worker threads have ended: waits for the threads the
    // downloader started besides its workers (they are started by workers only).
    virtual void JoinOtherThreads() {}

    Utils::UniqueHandle m_packageLock;

private:
    // Waits for every worker thread this downloader started.
    void WaitForWorkers();

    std::atomic<bool> m_stopping{false};
    std::mutex m_workerLock;  // guards the two slots below and the refusal of starts
    std::unique_ptr<Utils::Thread> m_worker;
    std::vector<std::unique_ptr<Utils::Thread>> m_retired;  // workers that asked for their own restart
};
