#include "install/DownloadInstaller.h"

#include <windows.h>
#include <shlwapi.h>

#include "sys/DebugLog.h"
#include "app/InstallerConfig.h"
#include "download/Downloader.h"
#include "download/DownloaderFactory.h"
#include "download/ResumeFiles.h"
#include "install/Installer.h"
#include "install/PrivateFolder.h"
#include "install/SystemHelpers.h"
#include "install/Uninstaller.h"
#include "sys/Clock.h"

namespace {

// The package file of the last failed download in this process.
std::wstring& LastFailedPackage() {
    static std::wstring path;
    return path;
}

const wchar_t kProductExe[] = L"quillmoss.exe";

const wchar_t kDownloadTag[] = L"CDownloadInstaller::Start::DownloadEventHandler::operator ()";
const wchar_t kUninstallTag[] = L"CDownloadInstaller::Start::UninstallEventHandler::operator ()";
const wchar_t kInstallTag[] = L"CDownloadInstaller::Start::InstallEventHandler::operator ()";

}  // namespace

const wchar_t kPackageExe[] = L"__Package_quillmoss.exe";

std::wstring PackagePathIn(const std::wstring& installDir) {
    return installDir + L"\\" + kPackageExe;
}

CDownloadInstaller::CDownloadInstaller(EventCallback owner, const std::wstring& url,
                                       const std::wstring& oldUninstaller,
                                       const std::wstring& installDir, bool desktopShortcut,
                                       bool startShortcut, bool adminAccount)
    : m_urls{url},
      m_oldUninstaller(oldUninstaller),
      m_installDir(installDir),
      m_desktopShortcut(desktopShortcut),
      m_startShortcut(startShortcut),
      m_adminAccount(adminAccount),
      m_owner(std::move(owner)) {}

CDownloadInstaller::~CDownloadInstaller() {
    m_stopping = true;
    // Each stage may start the next one from its thread: the uninstall the download, the
    // download the install. They are stopped in that order, so a stage is joined before the
    // one it could start is destroyed.
    m_uninstaller.reset();
    m_copyFolder.reset();
    // The download threads read the downloaders in their handlers (a restart on 1005, the
    // lock on 1003, the next address on 1004): they stay valid until every one of their
    // threads has ended, and a restart asked for meanwhile starts nothing.
    ShutdownDownloaders();
    m_downloaders.clear();
    m_installer.reset();
}

void CDownloadInstaller::ShutdownDownloaders() {
    // A handler of one downloader may add the next one until that downloader's threads have
    // ended: each is shut down in turn, the list read again every time.
    for (size_t i = 0;; ++i) {
        CDownloader* downloader;
        {
            std::lock_guard<std::mutex> guard(m_downloadLock);
            if (i >= m_downloaders.size()) return;
            downloader = m_downloaders[i].get();
        }
        if (downloader) downloader->Shutdown();
    }
}

CDownloader* CDownloadInstaller::CurrentDownloader() {
    std::lock_guard<std::mutex> guard(m_downloadLock);
    return m_current < m_downloaders.size() ? m_downloaders[m_current].get() : nullptr;
}

void CDownloadInstaller::StartDownload(size_t index) {
    CDownloader* downloader;
    {
        std::lock_guard<std::mutex> guard(m_downloadLock);
        if (m_stopping || index >= m_urls.size()) return;
        if (m_downloaders.size() <= index) m_downloaders.resize(index + 1);
        if (!m_downloaders[index]) {
            m_downloaders[index].reset(CreateDownloader(
                TheInstallerConfig().DownloadType,
                [this](int c, double p, const wchar_t* m) { OnDownloadEvent(c, p, m); },
                m_urls[index], m_downloadPath));
        }
        m_current = index;
        downloader = m_downloaders[index].get();
    }
    if (m_urls.size() > 1)
        DEBUG_LOG(L"download address %u of %u: %s\r\n", static_cast<unsigned>(index + 1),
                  static_cast<unsigned>(m_urls.size()), m_urls[index].c_str());
    // Destruction that begins now shuts it down; a start after that starts nothing.
    downloader->Start();
}

void CDownloadInstaller::SetParams(const std::vector<std::wstring>& urls,
                                   const std::wstring& oldUninstaller,
                                   const std::wstring& installDir, bool desktopShortcut,
                                   bool startShortcut, bool adminAccount, bool elevated,
                                   const std::wstring& language) {
    m_urls = urls.empty() ? std::vector<std::wstring>{std::wstring()} : urls;
    m_oldUninstaller = oldUninstaller;
    m_installDir = installDir;
    m_desktopShortcut = desktopShortcut;
    m_startShortcut = startShortcut;
    m_adminAccount = adminAccount;
    m_elevated = elevated;
    m_language = language;
}

PipelineStart CDownloadInstaller::Start() {
    m_packagePath = PackagePathIn(m_installDir);
    DEBUG_LOG(L"DL_TYPE=%d\r\n", TheInstallerConfig().DownloadType);
    {
        std::lock_guard<std::mutex> guard(m_downloadLock);
        if (m_downloaders.empty()) m_downloadPath = m_packagePath;
    }
    if (!m_installer) {
        m_installer.reset(new CInstaller(
            [this](int c, double p, const wchar_t* m) { OnInstallEvent(c, p, m); },
            L"\"" + m_packagePath + L"\"", m_installDir));
        // The outcome event arrives while the package may still be running and its file
        // cannot be deleted yet; it is deleted again once the package has ended.
        const std::wstring package = m_packagePath;
        m_installer->SetFinishedHook([package] { DeleteFileW(package.c_str()); });
    }
    m_installer->SetInstallDir(m_installDir);
    m_installer->SetDesktopShortcut(m_desktopShortcut);
    m_installer->SetStartShortcut(m_startShortcut);
    m_installer->SetAdminAccount(m_adminAccount);
    m_installer->SetElevated(m_elevated);
    m_installer->SetLanguage(m_language);

    if (!m_oldUninstaller.empty() && PathFileExistsW(m_oldUninstaller.c_str())) {
        // The copy runs from a folder made for it, which only administrators can write when
        // this process is elevated; a copy that cannot be made whole is not run (5004).
        m_uninstaller.reset();
        m_copyFolder = PrivateFolder::Create(m_elevated);
        std::wstring copy;
        if (m_copyFolder) {
            copy = m_copyFolder->Path() + L"\\quillmoss_un_asa.exe";
            if (!CopyVerified(m_oldUninstaller, copy)) copy.clear();
        }
        std::wstring folder = m_oldUninstaller;
        const size_t slash = folder.find_last_of(L"\\/");
        folder = slash == std::wstring::npos ? L"" : folder.substr(0, slash);
        m_uninstaller.reset(new CUninstaller(
            [this](int c, double p, const wchar_t* m) { OnUninstallEvent(c, p, m); }, copy,
            folder));
        // With InsNew the uninstall waits until the product has ended: on the uninstaller's
        // thread, never on the caller's (the window's, which must keep answering).
        if (TheInstallerConfig().InsNew && FindRunningProcess(kProductExe) != 0) {
            m_uninstaller->Start([this] {
                while (!m_stopping && FindRunningProcess(kProductExe) != 0) Utils::SleepFor(100);
                return !m_stopping;
            });
            return PipelineStart::WaitingForProduct;
        }
        m_uninstaller->Start();
    } else {
        StartDownload(0);
    }
    return PipelineStart::Started;
}

void CDownloadInstaller::Forward(int code, double progress, const wchar_t* message) {
    if (m_stopping) return;
    if (m_owner) m_owner(code, progress, message ? message : L"");
}

void CDownloadInstaller::OnDownloadEvent(int code, double progress, const wchar_t* message) {
    if (code == 1004 && progress != DL_STOP_DISK_FULL && progress != DL_STOP_PROXY_SIGN_IN &&
        m_current + 1 < m_urls.size() &&
        !m_stopping) {
        // Another address follows: this one's failure is only traced.
        DEBUG_LOG_AS(kDownloadTag, L"address %u failed (%d), trying address %u\r\n",
                     static_cast<unsigned>(m_current + 1), static_cast<int>(progress),
                     static_cast<unsigned>(m_current + 2));
        StartDownload(m_current + 1);
        return;
    }
    Forward(code, progress, message);
    switch (code) {
    case 1001:
        CreateFolderWithParents(m_installDir);
        DEBUG_LOG_AS(kDownloadTag, L"DL_CODE_START\r\n");
        break;
    case 1002:
        DEBUG_LOG_AS(kDownloadTag, L"DL_CODE_PROGRESS\r\n");
        break;
    case 1003:
        DEBUG_LOG_AS(kDownloadTag, L"DOWNLOAD_SUCCESS\r\n");
        DEBUG_LOG_AS(kDownloadTag, L"the package came from address %u: %s\r\n",
                     static_cast<unsigned>(m_current + 1), m_urls[m_current].c_str());
        if (!m_stopping) m_installer->Start(CurrentDownloader()->TakePackageLock());
        DEBUG_LOG_AS(kDownloadTag, L"DL_CODE_SUCCESS\r\n");
        break;
    case 1004:
        // The part files stay for a new start (or run) to continue; an earlier failure's in
        // another folder go.
        DeleteFileW(m_downloadPath.c_str());
        if (!LastFailedPackage().empty() && LastFailedPackage() != m_downloadPath) {
            DeleteFileW(LastFailedPackage().c_str());
            RemoveResumeFiles(LastFailedPackage());
        }
        LastFailedPackage() = m_downloadPath;
        DEBUG_LOG_AS(kDownloadTag, L"DL_CODE_FAIL\r\n");
        break;
    case 1005:
        DEBUG_LOG_AS(kDownloadTag, L"DL_CODE_RETRY\r\n");
        if (!m_stopping) CurrentDownloader()->Start();
        break;
    default:
        break;
    }
}

void CDownloadInstaller::OnUninstallEvent(int code, double progress, const wchar_t* message) {
    Forward(code, progress, message);
    switch (code) {
    case 5001: DEBUG_LOG_AS(kUninstallTag, L"UNIST_CODE_START\r\n"); break;
    case 5002: DEBUG_LOG_AS(kUninstallTag, L"UNIST_CODE_PROGRESS\r\n"); break;
    case 5003:
        DEBUG_LOG_AS(kUninstallTag, L"UNIST_CODE_SUCCESS\r\n");
        if (!m_stopping && m_installer) StartDownload(0);
        break;
    case 5004: DEBUG_LOG_AS(kUninstallTag, L"UNIST_CODE_FAIL\r\n"); break;
    case 5005: DEBUG_LOG_AS(kUninstallTag, L"UNIST_CODE_ERROR\r\n"); break;
    default: break;
    }
}

void CDownloadInstaller::OnInstallEvent(int code, double progress, const wchar_t* message) {
    Forward(code, progress, message);
    switch (code) {
    case 2001: DEBUG_LOG_AS(kInstallTag, L"IST_CODE_START\r\n"); break;
    case 2002: DEBUG_LOG_AS(kInstallTag, L"IST_CODE_PROGRESS %f\r\n", progress); break;
    case 2003:
        DeleteFileW(m_downloadPath.c_str());
        RemoveResumeFiles(m_downloadPath);
        DEBUG_LOG_AS(kInstallTag, L"INSTALL_SUCCESS\r\n");
        break;
    case 2004:
        DeleteFileW(m_downloadPath.c_str());
        RemoveResumeFiles(m_downloadPath);
        DEBUG_LOG_AS(kInstallTag, L"IST_CODE_FAIL\r\n");
        break;
    default: break;
    }
}
