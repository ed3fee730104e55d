#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/EventCallback.h"

class CDownloader;
class CInstaller;
class CUninstaller;
class PrivateFolder;

// The package's file in an install folder.
std::wstring PackagePathIn(const std::wstring& installDir);
// The package's process name, also while a package started by an earlier run still runs.
extern const wchar_t kPackageExe[];

// How a start went on.
enum class PipelineStart {
    Started,             // the first stage runs
    WaitingForProduct,   // with InsNew, the uninstall waits for the running product to end
};

// Chains the three stages: removes the previous version, downloads the package, runs it
// silently; forwards every event to the owner, then reacts to it. The package is downloaded
// from the first address; when a download fails for good (1004) and another address follows,
// that failure stays inside and the next address is tried, except for a full disk. Only the
// last address's failure reaches the owner; a new start begins at the first address again. Destruction waits for the
// running stage; from its start no event reaches the owner and no further stage starts.
class CDownloadInstaller {
public:
    CDownloadInstaller(EventCallback owner, const std::wstring& url,
                       const std::wstring& oldUninstaller, const std::wstring& installDir,
                       bool desktopShortcut, bool startShortcut, bool adminAccount);
    ~CDownloadInstaller();

    // urls: the download addresses in the order they are tried (at least one).
    void SetParams(const std::vector<std::wstring>& urls, const std::wstring& oldUninstaller,
                   const std::wstring& installDir, bool desktopShortcut, bool startShortcut,
                   bool adminAccount, bool elevated, const std::wstring& language);
    // Starts the first stage and returns at once. With InsNew and the product running, the
    // uninstall first waits, on its own thread, for the product to end; destruction ends that
    // wait, and nothing more runs.
    PipelineStart Start();

private:
    void OnDownloadEvent(int code, double progress, const wchar_t* message);
    void OnUninstallEvent(int code, double progress, const wchar_t* message);
    void OnInstallEvent(int code, double progress, const wchar_t* message);
    void Forward(int code, double progress, const wchar_t* message);
    // The downloader of the address being tried.
    CDownloader* CurrentDownloader();
    // Makes the downloader of address index current (made on first use) and starts it;
    // nothing once destruction has begun.
    void StartDownload(size_t index);
    void ShutdownDownloaders();

    std::unique_ptr<CUninstaller> m_uninstaller;
    std::unique_ptr<PrivateFolder> m_copyFolder;  // the old uninstaller's copy runs from here
    std::mutex m_downloadLock;  // guards the two fields below against destruction
    std::vector<std::unique_ptr<CDownloader>> m_downloaders;  // one per address tried
    size_t m_current = 0;  // the address being tried
    std::unique_ptr<CInstaller> m_installer;
    std::vector<std::wstring> m_urls;
    std::wstring m_oldUninstaller;
    std::wstring m_installDir;
    std::wstring m_packagePath;
    std::wstring m_downloadPath;  // the package path the downloader and installer were made with
    std::wstring m_language;
    bool m_desktopShortcut, m_startShortcut, m_adminAccount, m_elevated = false;
    EventCallback m_owner;
    std::atomic<bool> m_stopping{false};  // destruction has begun: no event, no next stage
};

