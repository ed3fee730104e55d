// The language file read from bytes, from a loose skin folder and from the skin package (the
// language test skin in this program's resources), and the previous installation's language.
#include "app/LanguageFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "skin/SkinFiles.h"
#include "skin/LanguageMarkers.h"

namespace {

using Texts = std::vector<std::pair<int, std::wstring>>;

// parsed starts as the opposite of what is expected, so a call that never writes it fails the
// check.
Texts Read(const std::string& json, const std::string& code, bool expectParsed = true) {
    bool parsed = !expectParsed;
    Texts texts = ReadLanguageTexts(json, code, &parsed);
    EXPECT_EQ(parsed, expectParsed) << json;
    return texts;
}

// The data folder is found beside this source file, through the path the compiler records; a
// missing file gives an empty string, which the caller asserts against.
std::string TestSkinFile(const std::string& name) {
    std::string here = __FILE__;  // .../tests/app/LanguageFileTest.cpp
    here = here.substr(0, here.find_last_of("/\\"));
    std::ifstream in(here + "/data/langskin/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces each %{n} marker with the text set for n, so the tests see what a window would show.
std::wstring Shown(const wchar_t* text) { return Skin::ReplaceLanguageMarkers(text); }

// A fresh empty folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    // Whatever a failed earlier run left behind is removed before the folder is made again.
    explicit TempFolder(const wchar_t* name) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + name;
        Remove();
        CreateDirectoryW(path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(); }
    std::wstring File(const wchar_t* name) const { return path + L"\\" + name; }
    void Write(const wchar_t* name, const std::string& bytes) const {
        std::ofstream(File(name).c_str(), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::wstring path;

private:
    // Clears one level: files are deleted and subfolders removed, then the folder itself.
    void Remove() {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(File(name.c_str()).c_str());
                else
                    DeleteFileW(File(name.c_str()).c_str());
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(path.c_str());
    }
};

// Every object gives one entry in array order: a missing id gives 0 and a missing language gives
// an empty text. The code must match exactly, so "de-de" and "" find nothing.
TEST(ReadLanguageTexts, EntriesOfAnArrayInOrder) {
    const std::string json =
        "[{\"id\": 2, \"en-US\": \"Install now\", \"de-DE\": \"Jetzt installieren\"},"
        " {\"id\": 1, \"en-US\": \"Language\"},"
        " {\"de-DE\": \"ohne Nummer\"}]";
    EXPECT_EQ(Read(json, "en-US"), (Texts{{2, L"Install now"}, {1, L"Language"}, {0, L""}}));
    EXPECT_EQ(Read(json, "de-DE"),
              (Texts{{2, L"Jetzt installieren"}, {1, L""}, {0, L"ohne Nummer"}}));
    EXPECT_EQ(Read(json, "fr-FR"), (Texts{{2, L""}, {1, L""}, {0, L""}}));
    EXPECT_EQ(Read(json, "de-de"), (Texts{{2, L""}, {1, L""}, {0, L""}}));  // case counts
    EXPECT_EQ(Read(json, ""), (Texts{{2, L""}, {1, L""}, {0, L""}}));
    EXPECT_TRUE(Read("[]", "en-US").empty());
    EXPECT_TRUE(Read("{}", "en-US").empty());
}

// An object's members are read sorted by name, "a" before "b", and the number under "c" gives no
// entry.
TEST(ReadLanguageTexts, MembersOfAnObjectComeInTheOrderOfTheirNames) {
    const std::string json = "{\"b\": {\"id\": 2, \"en-US\": \"B\"}, \"a\": {\"id\": 1, "
                             "\"en-US\": \"A\"}, \"c\": 7}";
    EXPECT_EQ(Read(json, "en-US"), (Texts{{1, L"A"}, {2, L"B"}}));
}

// Only objects at the top level count; an object nested inside an array gives nothing.
TEST(ReadLanguageTexts, MembersThatAreNoObjectsAreSkipped) {
    const std::string json = "[1, \"two\", null, true, [], [{\"id\": 9}], {\"id\": 3, "
                             "\"en-US\": \"C\"}]";
    EXPECT_EQ(Read(json, "en-US"), (Texts{{3, L"C"}}));
}

// An id counts only as an integral number within int: 3.0 is taken as 3, while 2.5, 1e10 and
// 2147483648, one past the int range, give 0. A text must be a string. A repeated field keeps its
// last value.
TEST(ReadLanguageTexts, FieldsOfTheWrongTypeCountAsMissing) {
    const struct {
        const char* json;
        Texts texts;
    } cases[] = {
        {"[{\"id\": \"4\", \"en-US\": \"x\"}]", {{0, L"x"}}},
        {"[{\"id\": true, \"en-US\": \"x\"}]", {{0, L"x"}}},
        {"[{\"id\": null, \"en-US\": \"x\"}]", {{0, L"x"}}},
        {"[{\"id\": [1], \"en-US\": \"x\"}]", {{0, L"x"}}},
        {"[{\"id\": 2.5, \"en-US\": \"x\"}]", {{0, L"x"}}},
        {"[{\"id\": 1e10, \"en-US\": \"x\"}]", {{0, L"x"}}},        // beyond int
        {"[{\"id\": 2147483648, \"en-US\": \"x\"}]", {{0, L"x"}}},
        {"[{\"id\": 2147483647, \"en-US\": \"x\"}]", {{2147483647, L"x"}}},
        {"[{\"id\": -7, \"en-US\": \"x\"}]", {{-7, L"x"}}},
        {"[{\"id\": 3.0, \"en-US\": \"x\"}]", {{3, L"x"}}},         // an integral number
        {"[{\"id\": 5, \"en-US\": 5}]", {{5, L""}}},
        {"[{\"id\": 5, \"en-US\": null}]", {{5, L""}}},
        {"[{\"id\": 5, \"en-US\": [\"x\"]}]", {{5, L""}}},
        {"[{\"id\": 5, \"en-US\": {\"t\": \"x\"}}]", {{5, L""}}},
        {"[{\"id\": 1, \"id\": 2, \"en-US\": \"a\", \"en-US\": \"b\"}]", {{2, L"b"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.json, "en-US"), c.texts) << c.json;
}

// A broken sequence empties only its own text; the escaped pair and the raw four-byte form give
// the same two UTF-16 units; id 4's texts are byte forms the strict decoder refuses, so both are
// empty.
TEST(ReadLanguageTexts, TextsAreDecodedFromStrictUtf8) {
    // 语言, an escaped é, a character beyond the basic plane, and a text with a broken
    // sequence (an unfinished two-byte form), which becomes empty on its own.
    const std::string json =
        "[{\"id\": 1, \"zh-CN\": \"\xE8\xAF\xAD\xE8\xA8\x80\", \"fr-FR\": \"Fran\\u00e7ais\"},"
        " {\"id\": 2, \"zh-CN\": \"\\ud83d\\ude00\", \"fr-FR\": \"\xF0\x9F\x98\x80\"},"
        " {\"id\": 3, \"zh-CN\": \"a\xC3(b\", \"fr-FR\": \"ok\"},"
        " {\"id\": 4, \"zh-CN\": \"\xED\xA0\x80\", \"fr-FR\": \"\xC0\xAF\"}]";
    EXPECT_EQ(Read(json, "zh-CN"), (Texts{{1, L"\x8BED\x8A00"},
                                          {2, L"\xD83D\xDE00"},
                                          {3, L""},
                                          {4, L""}}));
    EXPECT_EQ(Read(json, "fr-FR"),
              (Texts{{1, L"Fran\xE7" L"ais"}, {2, L"\xD83D\xDE00"}, {3, L"ok"}, {4, L""}}));
}

TEST(ReadLanguageTexts, AByteOrderMarkIsSkipped) {
    // The three leading bytes are skipped, not read as part of the document.
    EXPECT_EQ(Read("\xEF\xBB\xBF[{\"id\": 1, \"en-US\": \"A\"}]", "en-US"), (Texts{{1, L"A"}}));
}

// Trailing text, trailing commas, comments, single-quoted or numeric names, a bare value, a lone
// escaped surrogate, a NUL byte and 1000 levels of nesting all fail, giving no entries and parsed
// false.
TEST(ReadLanguageTexts, WhatIsNoJsonArrayOrObjectDoesNotParse) {
    const std::string bad[] = {
        "", " ", "garbage", "[", "[{\"id\": 1}", "[1,]", "{\"a\": 1,}", "[1] x", "[1][2]",
        "{'a': {\"id\": 1}}", "[/* note */]", "42", "\"text\"", "null",
        "true", "[NaN]", "{1: {}}", "[\"\\ud800\"]", std::string("[\0]", 3),
        std::string(1000, '[') + std::string(1000, ']'),  // nested far deeper than a language file
    };
    for (const std::string& json : bad) {
        bool parsed = true;
        EXPECT_TRUE(ReadLanguageTexts(json, "en-US", &parsed).empty()) << json.substr(0, 40);
        EXPECT_FALSE(parsed) << json.substr(0, 40);
    }
    // A null answer pointer is allowed both when the text fails and when it parses.
    EXPECT_TRUE(ReadLanguageTexts("oops", "en-US", nullptr).empty());  // no answer wanted
    EXPECT_EQ(ReadLanguageTexts("[{\"id\": 1, \"en-US\": \"A\"}]", "en-US", nullptr),
              (Texts{{1, L"A"}}));
}

TEST(ReadLanguageTexts, TheTestSkinHasTheTwoTextsInEveryLanguage) {
    // The skin folder's language.json holds ids 1 and 2 for each of the fifteen codes listed
    // below.
    const std::string json = TestSkinFile("language.json");
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(Read(json, "en-US"), (Texts{{1, L"Language"}, {2, L"Install now"}}));
    EXPECT_EQ(Read(json, "zh-CN"), (Texts{{1, L"\x8BED\x8A00"}, {2, L"\x7ACB\x5373\x5B89\x88C5"}}));
    EXPECT_EQ(Read(json, "de-DE"), (Texts{{1, L"Sprache"}, {2, L"Jetzt installieren"}}));
    EXPECT_EQ(Read(json, "fr-FR"), (Texts{{1, L"Langue"}, {2, L"Installer maintenant"}}));
    EXPECT_EQ(Read(json, "ja-JP"), (Texts{{1, L"\x8A00\x8A9E"},
                                          {2, L"\x4ECA\x3059\x3050\x30A4\x30F3\x30B9\x30C8"
                                              L"\x30FC\x30EB"}}));
    for (const char* code : {"en-US", "zh-CN", "zh-TW", "id-ID", "tr-TR", "de-DE", "fr-FR",
                             "es-ES", "pt-PT", "ja-JP", "ko-KR", "pl-PL", "nl-NL", "it-IT",
                             "ru-RU"}) {
        const Texts texts = Read(json, code);
        ASSERT_EQ(texts.size(), 2u) << code;
        EXPECT_FALSE(texts[0].second.empty()) << code;
        EXPECT_FALSE(texts[1].second.empty()) << code;
    }
}

// These two run in this order: the first reads loose files while no package is registered,
// the second registers the package of this program's resources, which then serves the whole
// process.
TEST(ApplyLanguage, FromTheLooseSkinFolderWhileNoPackageIsRegistered) {
    // No package may be registered yet; the next test registers one for the rest of the process.
    ASSERT_TRUE(Skin::SkinResources().GetPackageName().empty());
    TempFolder skin(L"language-file-test");
    Skin::SkinResources().SetResourcePath(skin.path);
    Skin::ClearLanguageTexts();
    // A marker value, so each later check shows whether ApplyLanguage set any text.
    Skin::SetLanguageText(1, L"before");

    // no file, an empty one, one above 4 MiB: 0, nothing set
    EXPECT_EQ(ApplyLanguage(5, L"de-DE"), 0);
    skin.Write(kLanguageFileName, "");
    EXPECT_EQ(ApplyLanguage(5, L"de-DE"), 0);
    const std::string entry = "[{\"id\": 1, \"de-DE\": \"Sprache\"}]";
    // 4194304 bytes is 4 MiB; the padding makes the file one byte larger, and it is refused.
    skin.Write(kLanguageFileName, entry + std::string(4194304 - entry.size() + 1, ' '));
    EXPECT_EQ(ApplyLanguage(5, L"de-DE"), 0);
    EXPECT_EQ(Shown(L"%{1}"), L"before");
    // exactly 4 MiB is still read
    skin.Write(kLanguageFileName, entry + std::string(4194304 - entry.size(), ' '));
    // The code decides: de-DE gives index 5, whatever index is passed.
    EXPECT_EQ(ApplyLanguage(-1, L"de-DE"), 5);
    EXPECT_EQ(Shown(L"%{1}"), L"Sprache");

    // a file that does not parse: the chosen index, nothing set
    Skin::SetLanguageText(1, L"before");
    skin.Write(kLanguageFileName, "[{\"id\": 1, \"de-DE\": \"Sprache\"},");
    // A file that does not parse still yields the index: the code's 5, the given 3 without a code,
    // 0 for a negative index without a code, and the given -4 when the code is unknown.
    EXPECT_EQ(ApplyLanguage(3, L"de-DE"), 5);
    EXPECT_EQ(ApplyLanguage(3, L""), 3);
    EXPECT_EQ(ApplyLanguage(-4, L""), 0);
    EXPECT_EQ(ApplyLanguage(-4, L"xx-XX"), -4);
    EXPECT_EQ(Shown(L"%{1}"), L"before");

    // The path and texts are reset so later tests start with neither.
    Skin::SkinResources().SetResourcePath(L"");
    Skin::ClearLanguageTexts();
}

TEST(ApplyLanguage, FromTheRegisteredPackage) {
    // From here on the package in this program's resources serves every skin file of the process.
    Skin::SetSevenZipPackages(true);
    ASSERT_TRUE(Skin::LoadResourcePackage(GetModuleHandleW(nullptr)));
    ASSERT_NE(Skin::SkinResources().GetPackage(), nullptr);
    // A language file in the current folder is not consulted any more.
    TempFolder here(L"language-file-test-cwd");
    here.Write(kLanguageFileName, "[{\"id\": 1, \"en-US\": \"from the folder\"}]");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // The current folder holds its own language file, which the results below must not show.
    SetCurrentDirectoryW(here.path.c_str());

    // No code and index -1 give 0, which shows the English texts.
    EXPECT_EQ(ApplyLanguage(-1, L""), 0);
    EXPECT_EQ(Shown(L"%{1} / %{2}"), L"Language / Install now");
    EXPECT_EQ(ApplyLanguage(0, L"de-DE"), 5);  // the code wins over the index
    EXPECT_EQ(Shown(L"%{1} / %{2}"), L"Sprache / Jetzt installieren");
    EXPECT_EQ(ApplyLanguage(9, L""), 9);
    EXPECT_EQ(Shown(L"%{1}"), L"\x8A00\x8A9E");  // 言語
    // The match is case-sensitive, so "fr-fr" finds nothing and index 6, French, is used.
    EXPECT_EQ(ApplyLanguage(6, L"fr-fr"), 6);  // no code equals it: the index stays
    EXPECT_EQ(Shown(L"%{1}"), L"Langue");
    // A known code wins over the index: zh-CN gives 1, not 14.
    EXPECT_EQ(ApplyLanguage(14, L"zh-CN"), 1);
    EXPECT_EQ(Shown(L"%{2}"), L"\x7ACB\x5373\x5B89\x88C5");  // 立即安装
    // An index beyond the languages with no code falls back to 0.
    EXPECT_EQ(ApplyLanguage(99, L""), 0);
    EXPECT_EQ(Shown(L"%{1}"), L"Language");
    // An index without a language: every entry's text becomes empty.
    EXPECT_EQ(ApplyLanguage(99, L"xx-XX"), 99);
    EXPECT_EQ(Shown(L"[%{1}][%{2}]"), L"[][]");

    // The old folder is made current again before the temporary one is removed at the end of the
    // test.
    SetCurrentDirectoryW(previous);
    Skin::ClearLanguageTexts();
}

TEST(PreviousInstallLanguage, FromTheConfigFileOfTheFolder) {
    TempFolder dir(L"previous-install-test");
    // No file, a missing folder and an empty path all give an empty language.
    EXPECT_EQ(PreviousInstallLanguage(dir.path), L"");  // no config.ini
    EXPECT_EQ(PreviousInstallLanguage(dir.path + L"\\missing"), L"");
    EXPECT_EQ(PreviousInstallLanguage(L""), L"");

    dir.Write(L"config.ini", "[Install]\r\nPath=C:\\Games\r\nLanguage=fr-FR\r\n");
    EXPECT_EQ(PreviousInstallLanguage(dir.path), L"fr-FR");
    // A trailing backslash on the folder gives the same file.
    EXPECT_EQ(PreviousInstallLanguage(dir.path + L"\\"), L"fr-FR");

    dir.Write(L"config.ini", "[Install]\r\nPath=C:\\Games\r\n");
    // A file without a Language key in [Install] gives en-US; a key in another section does not
    // count.
    EXPECT_EQ(PreviousInstallLanguage(dir.path), L"en-US");
    dir.Write(L"config.ini", "[Other]\r\nLanguage=de-DE\r\n");
    EXPECT_EQ(PreviousInstallLanguage(dir.path), L"en-US");
    dir.Write(L"config.ini", "[Install]\r\nLanguage=\r\n");
    // A key present with an empty value gives an empty language, not en-US.
    EXPECT_EQ(PreviousInstallLanguage(dir.path), L"");  // present but empty

    // the value is cut to the 259 characters the buffer holds
    dir.Write(L"config.ini", "[Install]\r\nLanguage=" + std::string(300, 'x') + "\r\n");
    // 300 characters come back as 259, what a 260-character buffer holds beside its terminating
    // zero.
    EXPECT_EQ(PreviousInstallLanguage(dir.path), std::wstring(259, L'x'));
}

TEST(PreviousInstallLanguage, AFolderNamedConfigIniIsNoFile) {
    TempFolder dir(L"previous-install-test-dir");
    // A folder named config.ini gives an empty language, as no file does, not the en-US of a file
    // lacking the key.
    CreateDirectoryW(dir.File(L"config.ini").c_str(), nullptr);
    EXPECT_EQ(PreviousInstallLanguage(dir.path), L"");
}

}  // namespace
