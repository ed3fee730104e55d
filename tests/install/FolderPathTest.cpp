#include "install/FolderPath.h"

#include <gtest/gtest.h>

namespace {

using Folders = std::vector<std::wstring>;

TEST(FolderPathTest, FoldersToCreateLeaveOutTheRoot) {
    const struct {
        const wchar_t* path;
        Folders folders;
    } cases[] = {
        {L"C:\\a\\b", {L"C:\\a\\", L"C:\\a\\b"}},
        {L"C:\\a\\b\\", {L"C:\\a\\", L"C:\\a\\b\\"}},
        {L"C:\\", {L"C:\\"}},  // the root alone: there only to be found
        {L"C:\\a", {L"C:\\a"}},
        // a share: neither the server nor the share is a folder that can be made
        {L"\\\\server\\share\\a\\b", {L"\\\\server\\share\\a\\", L"\\\\server\\share\\a\\b"}},
        {L"\\\\server\\share\\a", {L"\\\\server\\share\\a"}},
        {L"\\\\server\\share", {L"\\\\server\\share"}},
        {L"\\\\server\\share\\", {L"\\\\server\\share\\"}},
        {L"\\\\server", {L"\\\\server"}},
        // the long-path forms of both
        {L"\\\\?\\C:\\a\\b", {L"\\\\?\\C:\\a\\", L"\\\\?\\C:\\a\\b"}},
        {L"\\\\?\\UNC\\server\\share\\a\\b",
         {L"\\\\?\\UNC\\server\\share\\a\\", L"\\\\?\\UNC\\server\\share\\a\\b"}},
        // the root of the current drive, and relative paths
        {L"\\a\\b", {L"\\a\\", L"\\a\\b"}},
        {L"a\\b", {L"a\\", L"a\\b"}},
        {L"C:a\\b", {L"C:a\\", L"C:a\\b"}},
        {L"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FoldersToCreate(c.path), c.folders) << c.path;
}

}  // namespace
