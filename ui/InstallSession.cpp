/*
 * Runs an installation with no window: it reads the earlier installation, checks processes and the
 * folder before a start, hands parameters to the pipeline, and turns each pipeline event into kept
 * state and a meaning for the flow. The pipeline is built with placeholder parameters and gets its
 * real ones from Prepare, which must come before StartPipeline. Apply is fed events in their order
 * of arrival. The values it keeps (install folder, uninstaller, timings) are read back by the
 * window once the package has reported them.
 */
#include "ui/InstallSession.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>

#include "app/InstallerConfig.h"
#include "download/ResumeFiles.h"
#include "install/DownloadInstaller.h"
#include "install/SystemHelpers.h"
#include "sys/DebugLog.h"
#include "sys/HardDiskManager.h"
#include "sys/SupportLog.h"
#include "ui/PipelineEvent.h"

namespace {

const wchar_t kProductExe[] = L"quillmoss.exe";
const wchar_t kUninstallerCopy[] = L"quillmoss_un_asa.exe";
const double kGiB = 1073741824.0;

// A package's millisecond figure as the 32-bit unsigned count it stands for (negative values
// wrap, as -1 meaning "the longest" does); NaN counts as 0.
std::uint32_t ToMilliseconds(double value) {
    // NaN is the only value unequal to itself. Otherwise the value is clamped and cut through a
    // 64-bit signed integer, so -1.0 becomes -1 and then 4294967295, and 2500.7 becomes 2500.
    if (!(value == value)) return 0;
    if (value >= 4294967295.0) return 4294967295u;
    if (value <= -2147483648.0) return 0x80000000u;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

int ToStartupStyle(double value) {
    // The negated test also catches NaN; anything outside [0, 3) falls back to 0, and 2.9 gives 2.
    if (!(value >= 0.0) || value >= 3.0) return 0;
    return static_cast<int>(value);
}

}  // namespace

CInstallSession::CInstallSession(EventCallback events)
    : m_pipeline(new CDownloadInstaller(std::move(events), L"", L"", L"", true, true, true)) {}

// Members are destroyed in reverse declaration order, which would end the pipeline last; resetting
// it first lets it finish while the rest of the session still exists.
CInstallSession::~CInstallSession() { m_pipeline.reset(); }

void CInstallSession::ReadPreviousInstall() {
    m_records.ReadPreviousInstall();
    m_prevInstallPath = m_records.previousInstallDir;
    m_prevUninstEp = m_records.previousUninstaller;
    // An earlier installation counts only when its recorded folder is non-empty and still exists
    // on disk.
    m_hasPrevInstall = !m_prevInstallPath.empty() && PathFileExistsW(m_prevInstallPath.c_str());
}

bool CInstallSession::ProductRunning() { return FindRunningProcess(kProductExe) != 0; }

InstallOutcome CInstallSession::CheckProcesses(bool* uninstallerCopy) const {
    if (uninstallerCopy) *uninstallerCopy = false;
    // An earlier run killed while its package ran: the package goes on, and this run waits
    // its turn rather than fail to write the package file.
    if (FindRunningProcess(kPackageExe)) {
        DEBUG_LOG(L"a package started by an earlier run is still running\r\n");
        return InstallOutcome::ProductRunning;
    }
    // With InsNew the uninstaller-copy and product checks are skipped, but the leftover package
    // check above still applies.
    if (TheInstallerConfig().InsNew) return InstallOutcome::Installed;
    if (FindRunningProcess(kUninstallerCopy)) {
        if (uninstallerCopy) *uninstallerCopy = true;
        return InstallOutcome::ProductRunning;
    }
    if (ProductRunning()) return InstallOutcome::ProductRunning;
    return InstallOutcome::Installed;
}

InstallOutcome CInstallSession::CheckFolder(const std::wstring& folder) const {
    if (!CreateFolderWithParents(folder)) return InstallOutcome::InvalidFolder;
    if (!RemoveLeftoverPackage(PackagePathIn(folder))) {
        DEBUG_LOG(L"the package file of an earlier run is in use\r\n");
        return InstallOutcome::ProductRunning;
    }
    // The drive the folder is on ("C:"); a path without a drive letter (a share) is asked
    // about itself, as it exists by now.
    wchar_t drive[_MAX_DRIVE] = {};
    _wsplitpath_s(folder.c_str(), drive, _MAX_DRIVE, nullptr, 0, nullptr, 0, nullptr, 0);
    Utils::HardDiskManager disk;  // counts start at 0, and a failed query leaves them there
    disk.CheckFreeSpace(drive[0] ? std::wstring(drive) : folder);
    // For example, 900 MiB free gives about 0.88 and LowDiskSpace; a failed query leaves the count
    // at 0, which also gives LowDiskSpace.
    if (static_cast<double>(disk.freeBytesAvailable) / kGiB < 1.0)
        return InstallOutcome::LowDiskSpace;
    return InstallOutcome::Installed;
}

void CInstallSession::Prepare(const std::wstring& folder, bool desktopShortcut,
                              bool quickLaunch, const std::wstring& language) {
    m_instPath = folder;
    m_records.installDir = folder;
    const std::wstring oldUninstaller =
        m_records.IsOverrideDisabled(folder) ? std::wstring() : m_prevUninstEp;
    m_pipeline->SetParams(TheInstallerConfig().DownloadUrls(), oldUninstaller, folder,
                          desktopShortcut, quickLaunch, m_records.adminAccount,
                          m_records.elevated, language);
}

PipelineStart CInstallSession::StartPipeline() {
    const PipelineStart start = m_pipeline->Start();
    if (start == PipelineStart::WaitingForProduct)
        SUPPORT_LOG(L"waiting for %s to end\r\n", kProductExe);
    return start;
}

bool CInstallSession::IsOffline(std::uint32_t checkResult) {
    // Only the high 16 bits decide: 0x00010000 is offline, 0x0000FFFF is online.
    return ((checkResult >> 16) & 0xFFFF) != 0;
}

EventMeaning CInstallSession::Apply(const PipelineEvent& event) {
    // Every event is logged before it is acted on, including the ones that only inform.
    SUPPORT_LOG(L"event %d %f %s\r\n", event.code, event.value, event.message.c_str());
    switch (event.code) {
    case 2001: m_records.WriteIniRecords(); break;
    case 3000:
        m_instPath = event.message;
        m_records.installDir = event.message;
        break;
    case 3001: m_exePath = event.message; break;
    case 3003:
        m_uninstEp = event.message;
        m_records.uninstaller = event.message;
        break;
    case 3004: m_startUrl = event.message; break;
    case 3005: m_startupStyle = ToStartupStyle(event.value); break;
    case 3007: m_topShowDetention = ToMilliseconds(event.value); break;
    case 3008: m_finishCloseDetention = ToMilliseconds(event.value); break;
    default: break;
    }
    return MeaningOfEvent(event.code, event.value);
}

void CInstallSession::RecordFinish() {
    m_records.WriteRegistryRecord();
    m_records.WriteIniRecords();
}

void LogInstallOutcome(InstallOutcome outcome, int exitCode) {
    SUPPORT_LOG(L"outcome: %s, exit code %d\r\n", OutcomeName(outcome), exitCode);
}
