/*
 * Builds the process configuration in layers. Load sets built-in defaults and then overrides them
 * from the Install section of an ini file. ApplyArguments overrides them again from split
 * command-line options. TheInstallerConfig keeps one shared instance, which static initialisation
 * loads from the ini beside the executable. Every address gets route substitution with the OS
 * name, whether it comes from the defaults, the ini or the command line. The command line must be
 * applied after loading, because Load returns a whole new object.
 */
#include "app/InstallerConfig.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "app/CommandLineArgs.h"
#include "app/NumberConversion.h"
#include "app/RouteSubstitution.h"
#include "sys/SystemIdentity.h"

const wchar_t kDefaultDownloadUrl[] = L"https://dl.tallowmere.example/software/681";

namespace {

const wchar_t kSection[] = L"Install";

std::wstring OsName() { return Utils::GetOSVersionName().name; }

// GetPrivateProfileStringW cuts a value longer than the 260-character buffer, and a missing key or
// missing file yields fallback.
std::wstring ReadText(const std::wstring& path, const wchar_t* key, const wchar_t* fallback) {
    wchar_t buffer[260] = {};
    GetPrivateProfileStringW(kSection, key, fallback, buffer, 260, path.c_str());
    return buffer;
}

bool ReadBool(const std::wstring& path, const wchar_t* key, const wchar_t* fallback) {
    return TextToBool(ReadText(path, key, fallback));
}

int ReadInt(const std::wstring& path, const wchar_t* key, int fallback) {
    // A value too large for 32 bits counts as a value without a number.
    if (IntTextOutOfRange(ReadText(path, key, L""))) return 0;
    // GetPrivateProfileIntW returns fallback only when the key is absent.
    return static_cast<int>(GetPrivateProfileIntW(kSection, key, fallback, path.c_str()));
}

}  // namespace

// No ini key is read for LanguageIndex or InsNew, so only the command line changes them from these
// defaults.
InstallerConfig InstallerConfig::Load(const std::wstring& iniPath) {
    InstallerConfig c;
    c.DlAppNameSuffix = L".downloader";
    c.m_DlAppVersion = L"";
    c.InstCmd = L"";
    c.DownloadUrl = SubstituteRoute(kDefaultDownloadUrl, OsName);
    c.DownloadType = 1;
    c.IsCheckNet = false;
    c.IsEnableAppSensors = true;
    c.DownloadScale = 0.7;
    c.LanguageIndex = -1;
    c.InsNew = false;
    // Without the file these defaults stand. With a file present, a missing IsCheckNet key reads
    // as true, not the false set above.
    if (!PathFileExistsW(iniPath.c_str())) return c;

    c.DownloadUrl = SubstituteRoute(ReadText(iniPath, L"DownloadUrl", kDefaultDownloadUrl), OsName);
    // Slot i reads key DownloadUrl(i+2): i = 0 reads DownloadUrl2 and i = 7 reads DownloadUrl9. An
    // empty or missing key leaves the slot empty.
    for (int i = 0; i < kFallbackUrls; ++i) {
        const std::wstring key = L"DownloadUrl" + std::to_wstring(i + 2);
        const std::wstring url = ReadText(iniPath, key.c_str(), L"");
        if (!url.empty()) c.FallbackUrls[i] = SubstituteRoute(url, OsName);
    }
    c.DownloadType = ReadInt(iniPath, L"DownloadType", 1);
    c.IsCheckNet = ReadBool(iniPath, L"IsCheckNet", L"true");
    c.IsEnableAppSensors = ReadBool(iniPath, L"IsEnableAppSensors", L"true");
    c.DlAppNameSuffix = ReadText(iniPath, L"DlAppNameSuffix", L".downloader");
    c.m_DlAppVersion = ReadText(iniPath, L"m_DlAppVersion", L"");
    c.DownloadScale = IniTextToDouble(ReadText(iniPath, L"DownloadScale", L"0.7"));
    c.InstCmd = ReadText(iniPath, L"InstCmd", L"");
    return c;
}

std::vector<std::wstring> InstallerConfig::DownloadUrls() const {
    // The primary address always comes first, even when empty; only the fallback slots are
    // filtered.
    std::vector<std::wstring> urls{DownloadUrl};
    for (const std::wstring& url : FallbackUrls)
        if (!url.empty()) urls.push_back(url);
    return urls;
}

std::wstring InstallerConfig::ModuleIniPath() {
    std::vector<wchar_t> path(MAX_PATH);
    // GetModuleFileNameW returns the full buffer size when the path was cut short, so the buffer
    // doubles and the call repeats. For example, a 300-character path fills the 260 buffer, then
    // fits in 520.
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // If the module path cannot be read, the bare file name with no folder is returned.
        if (n == 0) return L"RavellInstallerConfig.ini";
        if (n < path.size()) break;
        path.resize(path.size() * 2);
    }
    PathRemoveFileSpecW(path.data());
    return std::wstring(path.data()) + L"\\RavellInstallerConfig.ini";
}

void InstallerConfig::ApplyCommandLine() {
    int count = 0;
    // If CommandLineToArgvW fails, argv is null and an empty argument list is passed on.
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 0; argv && i < count; ++i) arguments.emplace_back(argv[i]);
    if (argv) LocalFree(argv);
    ApplyArguments(arguments);
}

void InstallerConfig::ApplyArguments(const std::vector<std::wstring>& arguments) {
    const CommandLineArgs args(arguments);
    // url is shared by every address option, and it is used only after GetText reports that option
    // present.
    std::wstring url;
    if (args.GetText(L"-downloadurl", url)) DownloadUrl = SubstituteRoute(url, OsName);
    for (int i = 0; i < kFallbackUrls; ++i) {
        const std::wstring option = L"-downloadurl" + std::to_wstring(i + 2);
        if (args.GetText(option.c_str(), url)) FallbackUrls[i] = SubstituteRoute(url, OsName);
    }
    args.GetInt(L"-downloadtype", DownloadType);
    args.GetDouble(L"-downloadscale", DownloadScale);
    args.GetBool(L"-ischecknet", IsCheckNet);
    args.GetBool(L"-isenableappsensors", IsEnableAppSensors);
    args.GetText(L"-dlappnamesuffix", DlAppNameSuffix);
    args.GetText(L"-dlappversion", m_DlAppVersion);
    args.GetText(L"-instcmd", InstCmd);
    args.GetInt(L"-language", LanguageIndex);
    args.GetBool(L"-insnew", InsNew);
    args.GetBool(L"-silent", Silent);
    args.GetText(L"-instdir", InstDir);
    args.GetText(L"-log", LogPath);
}

InstallerConfig& TheInstallerConfig() {
    // The function-local static is built once, on the first call, and its initialisation is
    // thread-safe.
    static InstallerConfig config = InstallerConfig::Load(InstallerConfig::ModuleIniPath());
    return config;
}

namespace {
// Loaded during static initialisation, before the entry point runs.
const bool g_configLoaded = (TheInstallerConfig(), true);
}  // namespace
