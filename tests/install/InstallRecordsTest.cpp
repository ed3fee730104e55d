/*
 * Checks the installer's records against the real system. It covers string values written to and
 * read back from the current user's registry key, and the registry and set.ini records that
 * InstallRecords writes into a temporary install folder. It also covers folder creation through
 * the long-path prefix, how the data folder is chosen from APPDATA, and how a typed install folder
 * and a previous install's override setting are resolved. The tests work on live registry values,
 * environment variables and temp folders, with no fakes in between.
 */
#include "install/InstallRecords.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "install/SystemHelpers.h"

namespace {

// GetTempPathW returns its path with a trailing backslash, so the name is appended without adding
// a separator.
std::wstring TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

// A missing file, section or key reads back as the empty default, so tests compare against ""
// instead of checking for a failure.
std::wstring IniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[260] = {};
    GetPrivateProfileStringW(section, key, L"", value, 260, file.c_str());
    return value;
}

TEST(InstallRecordsTest, RegistryValuesAreStoredWithoutTerminator) {
    // Non-ASCII characters after a drive prefix, so any narrowing of wide characters on the way in
    // or out would show in the round trip.
    const std::wstring text = L"C:\\\x6d4b\x8bd5 \x5b89\x88c5";
    ASSERT_TRUE(RegWriteString(L"InstallPath", text));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\RavellSoft\\quillmoss", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    DWORD type = 0, bytes = 0;
    // With a null data buffer the call only reports the type and the stored size in bytes, which
    // is all the check below needs.
    RegQueryValueExW(key, L"InstallPath", nullptr, &type, nullptr, &bytes);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Written with twice the characters and no terminator; Wine's registry adds the
    // terminator when it stores a REG_SZ, Windows keeps the size given.
    EXPECT_TRUE(bytes == text.size() * sizeof(wchar_t) ||
                bytes == (text.size() + 1) * sizeof(wchar_t))
        << bytes;
    std::wstring back;
    EXPECT_TRUE(RegReadString(L"InstallPath", back));
    EXPECT_EQ(back, text);
    // An absent value must make the read report failure rather than succeed with an empty string.
    std::wstring missing = L"keep";
    EXPECT_FALSE(RegReadString(L"NoSuchValue", missing));
}

TEST(InstallRecordsTest, UninstallerRecordedOnlyWhenItExists) {
    InstallRecords records;
    records.installDir = TempFolder(L"records-no-uninst");
    CreateFolderWithParents(records.installDir);
    // Planted beforehand so the check below can tell whether WriteRegistryRecord touched this
    // value; InstallPath is still expected to be rewritten.
    RegWriteString(L"UnInstallEp", L"old");
    records.WriteRegistryRecord();
    std::wstring value;
    RegReadString(L"UnInstallEp", value);
    EXPECT_EQ(value, L"old");  // not rewritten: no uninst.ep in the folder
    RegReadString(L"InstallPath", value);
    EXPECT_EQ(value, records.installDir);
}

TEST(InstallRecordsTest, IniRecordsCarryNewDeviceIdEachTime) {
    InstallRecords records;
    // A nested path whose parents are all created first, so WriteIniRecords writes into a folder
    // that already exists.
    records.installDir = TempFolder(L"records-ini\\deep\\er");
    ASSERT_TRUE(CreateFolderWithParents(records.installDir));
    const std::wstring setIni = records.installDir + L"\\set.ini";
    records.WriteIniRecords();
    const std::wstring first = IniValue(setIni, L"Install", L"DeviceID");
    // Written twice into the same set.ini: each call must produce a new 32-character DeviceID
    // rather than keep the one already stored.
    records.WriteIniRecords();
    const std::wstring second = IniValue(setIni, L"Install", L"DeviceID");
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
    EXPECT_EQ(IniValue(setIni, L"Install", L"AppName"), L"quillmoss");
    // set.ini points at a second INI in the data folder, and that file's Init/UpdateTime must hold
    // a 19-character value.
    const std::wstring analytics = IniValue(setIni, L"Install", L"RVSensorsAnalyticsIni");
    EXPECT_EQ(analytics, GetDataDir() + L"\\RVSensorsAnalytics.ini");
    EXPECT_EQ(IniValue(analytics, L"Init", L"UpdateTime").size(), 19u);
}

TEST(InstallRecordsTest, FoldersAreCreatedBehindTheLongPathPrefix) {
    // "\\?\C:\..." names the same folder as "C:\..."; its prefix is no folder to create.
    const std::wstring plain = TempFolder(L"records-long-prefix\\a\\b");
    const std::wstring prefixed = L"\\\\?\\" + plain;
    EXPECT_TRUE(CreateFolderWithParents(prefixed));
    const DWORD attributes = GetFileAttributesW(plain.c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // A second call on folders that now exist must still succeed, while an empty path must fail.
    EXPECT_TRUE(CreateFolderWithParents(prefixed));  // existing already
    EXPECT_FALSE(CreateFolderWithParents(L""));
}

TEST(InstallRecordsTest, DataDirFallsBackToCommonDocuments) {
    // APPDATA is saved, cleared and then restored, so GetDataDir has to read the variable on each
    // call; with it cleared, the common documents folder is used instead.
    wchar_t saved[MAX_PATH] = {};
    GetEnvironmentVariableW(L"APPDATA", saved, MAX_PATH);
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    wchar_t documents[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, documents, CSIDL_COMMON_DOCUMENTS, FALSE);
    EXPECT_EQ(GetDataDir(), std::wstring(documents) + L"\\RavellData\\quillmoss");
    SetEnvironmentVariableW(L"APPDATA", saved);
    EXPECT_EQ(GetDataDir(), std::wstring(saved) + L"\\RavellData\\quillmoss");
}

TEST(InstallRecordsTest, TypedFolderAndOverrideRule) {
    InstallRecords records;
    const std::wstring fallback = records.GetDefaultInstallDir();
    // A typed folder that differs from the default only by a trailing backslash resolves to the
    // default without it, and any other folder is taken as typed.
    EXPECT_EQ(records.ResolveInstallDir(fallback + L"\\"), fallback);
    EXPECT_EQ(records.ResolveInstallDir(L"D:\\Other"), L"D:\\Other");

    records.previousInstallDir = TempFolder(L"records-override");
    CreateFolderWithParents(records.previousInstallDir);
    const std::wstring setIni = records.previousInstallDir + L"\\set.ini";
    // Only the exact lowercase text false disables override; False and 0 do not. A folder with no
    // set.ini does not disable it either.
    for (const wchar_t* value : {L"False", L"0", L"false"}) {
        WritePrivateProfileStringW(L"Uninstall", L"IsOverride", value, setIni.c_str());
        EXPECT_EQ(records.IsOverrideDisabled(records.previousInstallDir),
                  std::wstring(value) == L"false")
            << value;
    }
    EXPECT_FALSE(records.IsOverrideDisabled(TempFolder(L"elsewhere")));
}

}  // namespace
