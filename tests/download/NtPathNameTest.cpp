#include <gtest/gtest.h>

#include "download/NtPathName.h"

TEST(NtPathNameTest, NamesAsTheSystemTakesThemForARename) {
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Program Files\\Tallowmere\\a.exe", L"\\??\\C:\\Program Files\\Tallowmere\\a.exe"},
        {L"q:/games/a.exe", L"\\??\\q:\\games\\a.exe"},
        {L"\\\\server\\share\\a.exe", L"\\??\\UNC\\server\\share\\a.exe"},
        {L"\\\\?\\C:\\very\\long\\a.exe", L"\\??\\C:\\very\\long\\a.exe"},
        {L"\\\\?\\UNC\\server\\share\\a.exe", L"\\??\\UNC\\server\\share\\a.exe"},
        {L"\\??\\C:\\a.exe", L"\\??\\C:\\a.exe"},
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},  // a device is left alone
        {L"relative\\a.exe", L"relative\\a.exe"},
        {L"1:\\a.exe", L"1:\\a.exe"},
        {L"", L""},
    };
    // The streamed path names the failing row, since every row shares this one assertion.
    for (const auto& c : cases) EXPECT_EQ(NtPathName(c.path), c.name) << c.path;
}
