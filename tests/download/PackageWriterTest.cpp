#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/FileChecksum.h"
#include "download/Md5.h"
#include "download/PackageWriter.h"
#include "sys/SystemIdentity.h"

namespace {

std::wstring TempFile(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

std::string Bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 16);
    }
    return bytes;
}

std::string Md5Of(const std::string& bytes) {
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.HexDigest();
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

class PackageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        part = TempFile(L"package-writer-test.exe.part");
        target = TempFile(L"package-writer-test.exe");
        DeleteFileW(part.c_str());
        DeleteFileW(target.c_str());
    }
    void TearDown() override {
        DeleteFileW(part.c_str());
        DeleteFileW(target.c_str());
    }
    std::wstring part, target;
};

}  // namespace

// What is hashed as it is written is what the file holds, however the body arrives: blocks
// smaller and larger than the write buffer, a part already holding bytes (hashed once as it
// is opened), and a part emptied half way.
TEST_F(PackageWriterTest, TheHashAsWrittenIsTheHashOfTheFile) {
    const std::string body = Bytes(3 * 1024 * 1024 + 12345, 7);
    const struct {
        const char* name;
        std::size_t chunk;    // bytes per Write
        std::size_t present;  // bytes the part holds before it is opened
        bool truncate;        // a first body is written and emptied before this one
    } cases[] = {
        {"small blocks", 16 * 1024 + 3, 0, false},
        {"one byte, then large blocks", 1024 * 1024 + 1, 0, false},
        {"the whole body in one write", 0, 0, false},
        {"a part continued", 300 * 1024 + 1, 1024 * 1024 + 77, false},
        {"a part begun again", 256 * 1024, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(target.c_str());
        DeleteFileW(part.c_str());
        if (c.present) WriteFileBytes(part, body.substr(0, c.present));
        PackageWriter writer;
        ASSERT_TRUE(writer.Open(part));
        EXPECT_EQ(writer.Size(), static_cast<std::int64_t>(c.present));
        if (c.truncate) {
            const std::string other = Bytes(700 * 1024, 9);
            ASSERT_TRUE(writer.Write(other.data(), other.size()));
            ASSERT_TRUE(writer.Truncate());
            EXPECT_EQ(writer.Size(), 0);
        }
        std::size_t offset = c.present;
        if (c.chunk == 1024 * 1024 + 1) {
            ASSERT_TRUE(writer.Write(body.data() + offset, 1));
            ++offset;
        }
        const std::size_t chunk = c.chunk ? c.chunk : body.size();
        while (offset < body.size()) {
            const std::size_t n = std::min(chunk, body.size() - offset);
            ASSERT_TRUE(writer.Write(body.data() + offset, n));
            offset += n;
        }
        EXPECT_EQ(writer.Size(), static_cast<std::int64_t>(body.size()));
        Utils::UniqueHandle lock;
        std::string md5;
        ASSERT_TRUE(writer.Finish(target, lock, md5));
        ASSERT_TRUE(lock);
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(GetHandleMd5(lock.get()), Md5Of(body));
        if (Utils::IsProcessAdmin()) EXPECT_EQ(md5, Md5Of(body));
        else EXPECT_EQ(md5, "");  // not protected between writing and locking: hash again
        EXPECT_EQ(GetFileAttributesW(part.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// From its opening to its hand-over, nobody else can write, replace, rename or delete the
// part; it can still be read. A part that someone else is writing cannot be opened.
TEST_F(PackageWriterTest, NobodyElseChangesThePartWhileItIsWritten) {
    const std::wstring moved = TempFile(L"package-writer-test-moved.exe");
    DeleteFileW(moved.c_str());
    PackageWriter writer;
    ASSERT_TRUE(writer.Open(part));
    const std::string body = Bytes(600 * 1024, 3);
    ASSERT_TRUE(writer.Write(body.data(), body.size()));
    ASSERT_TRUE(writer.Flush());
    HANDLE other = CreateFileW(part.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileW(part.c_str()));
    EXPECT_FALSE(MoveFileW(part.c_str(), moved.c_str()));
    HANDLE reader = CreateFileW(part.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    // What the part holds can be read back through the writer (a join reads its segments so).
    std::string read;
    EXPECT_TRUE(writer.ReadAll([&read](const char* data, std::size_t n) {
        read.append(data, n);
        return true;
    }));
    EXPECT_EQ(read, body);
    ASSERT_TRUE(writer.Write("MZ", 2));  // and writing goes on at the end
    EXPECT_EQ(writer.Size(), static_cast<std::int64_t>(body.size() + 2));
    EXPECT_TRUE(writer.Close());

    HANDLE holder = CreateFileW(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(writer.Open(part));
    CloseHandle(holder);
    DeleteFileW(moved.c_str());
}

// The hand-over replaces a package an earlier download left at the target; a target that
// someone holds open cannot be replaced, and the part then stays for a later attempt.
TEST_F(PackageWriterTest, TheHandOverReplacesAnOldPackageButNotOneInUse) {
    WriteFileBytes(target, "MZ old package");
    const std::string body = Bytes(64 * 1024, 5);
    {
        PackageWriter writer;
        ASSERT_TRUE(writer.Open(part));
        ASSERT_TRUE(writer.Write(body.data(), body.size()));
        Utils::UniqueHandle lock;
        std::string md5;
        ASSERT_TRUE(writer.Finish(target, lock, md5));
        EXPECT_EQ(GetHandleMd5(lock.get()), Md5Of(body));
    }
    HANDLE running = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(running, INVALID_HANDLE_VALUE);
    PackageWriter writer;
    ASSERT_TRUE(writer.Open(part));
    ASSERT_TRUE(writer.Write(body.data(), 100));
    Utils::UniqueHandle lock;
    std::string md5;
    EXPECT_FALSE(writer.Finish(target, lock, md5));
    EXPECT_FALSE(lock);
    CloseHandle(running);
    EXPECT_EQ(GetFileMd5(part), Md5Of(body.substr(0, 100)));
    EXPECT_EQ(GetFileMd5(target), Md5Of(body));
}

namespace {

// Whether the entries of an access list that allow changing a file all name SYSTEM or the
// Administrators; the failures are reported.
void ExpectOnlyAdministratorsChange(PACL dacl) {
    ASSERT_NE(dacl, nullptr);
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        ASSERT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        ASSERT_EQ(ace->Header.AceFlags & INHERITED_ACE, 0);
        if (!(ace->Mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES |
                           FILE_WRITE_EA | WRITE_DAC | WRITE_OWNER | DELETE | GENERIC_WRITE |
                           GENERIC_ALL)))
            continue;
        PSID sid = &ace->SidStart;
        EXPECT_TRUE(IsWellKnownSid(sid, WinLocalSystemSid) ||
                    IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
            << "entry " << i << " lets another account change the part";
    }
}

// Whether this file system keeps the access list a file is given (Wine's does not: reading it
// back gives one made from the Unix permissions, so only the list itself can be checked).
bool FileSystemKeepsAccessLists(const std::wstring& scratch) {
    PSECURITY_DESCRIPTOR wanted = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;BA)", SDDL_REVISION_1,
                                                              &wanted, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, wanted, FALSE};
    DeleteFileW(scratch.c_str());
    HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, 0,
                              nullptr);
    LocalFree(wanted);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    PSECURITY_DESCRIPTOR got = nullptr;
    PACL dacl = nullptr;
    bool kept = false;
    if (GetNamedSecurityInfoW(scratch.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &got) == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        kept = GetSecurityDescriptorControl(got, &control, &revision) &&
               (control & SE_DACL_PROTECTED) && dacl && dacl->AceCount == 1;
        LocalFree(got);
    }
    DeleteFileW(scratch.c_str());
    return kept;
}

}  // namespace

// An elevated writer gives its part an access list of its own, whoever made the file: only
// SYSTEM and the Administrators may change it, and nothing is inherited from the folder.
TEST_F(PackageWriterTest, AnElevatedWriterProtectsThePart) {
    PSECURITY_DESCRIPTOR listed = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        PackageWriter::kPartFileAccess, SDDL_REVISION_1, &listed, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(listed, &present, &dacl, &defaulted));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(listed, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    {
        SCOPED_TRACE("the list");
        ExpectOnlyAdministratorsChange(dacl);
    }
    LocalFree(listed);

    if (!Utils::IsProcessAdmin()) GTEST_SKIP() << "not elevated";
    if (!FileSystemKeepsAccessLists(TempFile(L"package-writer-acl-probe")))
        GTEST_SKIP() << "this file system does not keep the access lists files are given";
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "a part left by someone else" : "a new part");
        DeleteFileW(part.c_str());
        if (existed) WriteFileBytes(part, "MZ");
        PackageWriter writer;
        ASSERT_TRUE(writer.Open(part));
        writer.Close();
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoW(part.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &dacl, nullptr, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS));
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        EXPECT_TRUE(control & SE_DACL_PROTECTED);
        ExpectOnlyAdministratorsChange(dacl);
        LocalFree(descriptor);
    }
}
