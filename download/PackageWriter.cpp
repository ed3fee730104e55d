/*
 * Writes a package part file through a handle that others may only read, filling blocks that go to
 * disk and, when hashed, queue to a thread that folds them into an MD5 and returns them to a free
 * list. Open creates or reopens the file, protects it when elevated and hashes the bytes already
 * there before that thread starts; Write and Flush then feed blocks in order. Finish renames
 * through the open handle, closes it, and checks that the file the lock opens is the one written.
 * m_lock and m_changed coordinate the queues between the writer and the hash thread.
 */
#include "download/PackageWriter.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <cstring>

#include "download/NtPathName.h"
#include "download/PackageLock.h"
#include "download/ResumeFiles.h"
#include "sys/SystemIdentity.h"

// SYSTEM and the Administrators: full control; Users and the file's owner (whoever made it,
// should that not be the Administrators): read and execute. Nothing inherited from the
// folder, which its users may be able to write.
const wchar_t PackageWriter::kPartFileAccess[] =
    L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)(A;;0x1200a9;;;S-1-3-4)";

namespace {

// Blocks in flight between the writer and the hash thread: room for the hash to fall behind
// a burst of the transfer without holding it up (measured: 4 held a loopback download back,
// 6 did not, 8 gained nothing more).
const std::size_t kBlocks = 6;

// Frees the descriptor that ConvertStringSecurityDescriptorToSecurityDescriptorW allocates, on
// every return path of Open.
struct LocalMemory {
    void* memory = nullptr;
    ~LocalMemory() {
        if (memory) LocalFree(memory);
    }
};

// Volume serial and file index identify the file; comparing sizes as well rejects a file whose
// length changed in between.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow &&
           a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow;
}

bool MoveTo(HANDLE file, std::int64_t offset, DWORD from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file, distance, nullptr, from) != FALSE;
}

}  // namespace

PackageWriter::~PackageWriter() { Close(); }

bool PackageWriter::Open(const std::wstring& path, bool hashed) {
    // Closing first flushes and stops the previous file's hash thread before the fields are reset
    // for the new one.
    Close();
    m_path = path;
    m_hashed = hashed;
    m_size = 0;
    m_protected = false;
    m_diskFull = false;
    m_failed = false;
    m_md5 = Md5();
    // Only an elevated process builds the access list; otherwise descriptor stays null and the
    // file gets default security.
    const bool elevated = Utils::IsProcessAdmin();
    LocalMemory descriptor;
    if (elevated && !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                        kPartFileAccess, SDDL_REVISION_1, &descriptor.memory, nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor.memory, FALSE};
    // WRITE_DAC is requested only when elevated, for the SetKernelObjectSecurity call on a file
    // that already existed.
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE | (elevated ? WRITE_DAC : 0);
    HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ,
                              descriptor.memory ? &attributes : nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // Read straight after CreateFileW, before another call can change the last error; OPEN_ALWAYS
    // sets ERROR_ALREADY_EXISTS when it opened an existing file.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (file == INVALID_HANDLE_VALUE) return false;
    m_file = file;
    if (elevated) {
        // A new file has the list from its creation; a part an earlier run left gets it now,
        // whoever made it.
        m_protected = !existed || SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION,
                                                          descriptor.memory) != FALSE;
        if (!m_protected) {
            Close();
            return false;
        }
    }
    // Existing bytes are hashed before the hash thread starts, so the MD5 takes old bytes before
    // new ones.
    if (!HashExisting()) {
        Close();
        return false;
    }
    if (m_hashed) StartHashing();
    return true;
}

// Hashes what the file holds and puts the writing position at its end.
bool PackageWriter::HashExisting() {
    // Without hashing, opening only positions the file at its end.
    if (m_hashed) {
        if (!MoveTo(m_file, 0, FILE_BEGIN)) return false;
        std::vector<char> buffer(1024 * 1024);
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(m_file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
                return false;
            if (read == 0) break;
            m_md5.Update(buffer.data(), read);
        }
    }
    LARGE_INTEGER end = {};
    // Writes append from here, and Size starts at the existing length: a leftover part of 3,000
    // bytes reports 3,000 before any write.
    if (!SetFilePointerEx(m_file, LARGE_INTEGER(), &end, FILE_END)) return false;
    m_size = end.QuadPart;
    return true;
}

bool PackageWriter::Write(const void* data, std::size_t n) {
    if (!m_file || m_failed) return false;
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        // Waits while all kBlocks blocks are queued for hashing, which holds the writer to the
        // hash thread's pace.
        if (!m_current) m_current = TakeFreeBlock();
        Block& block = *m_current;
        const std::size_t room = block.bytes.size() - block.used;
        const std::size_t take = n < room ? n : room;
        std::memcpy(block.bytes.data() + block.used, bytes, take);
        block.used += take;
        bytes += take;
        n -= take;
        m_size += static_cast<std::int64_t>(take);
        // Only a full block is written; a partial one stays buffered until Flush.
        if (block.used == block.bytes.size() && !WriteBlock(block)) return false;
    }
    return true;
}

// Writes the current block and passes it to the hash thread, which reads it while the write
// runs. A failed write stops the writer: what it hashed is then more than the file holds.
bool PackageWriter::WriteBlock(Block& block) {
    const std::size_t used = block.used;
    // With hashing on, ownership passes to the queue while block still refers to it; the hash
    // thread only reads it.
    std::unique_ptr<Block> full = std::move(m_current);
    if (m_hashed) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_pending.push_back(std::move(full));
        }
        m_changed.notify_all();
    }
    DWORD written = 0;
    const bool ok = WriteFile(m_file, block.bytes.data(), static_cast<DWORD>(used), &written,
                              nullptr) != FALSE &&
                    written == used;
    if (!ok) {
        const DWORD error = GetLastError();
        m_diskFull = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
                     FailedForSpace(0, m_path);
        // Takes back the bytes that did not reach the disk: 100 used and 40 written lowers Size by
        // 60.
        m_size -= static_cast<std::int64_t>(used - written);
        m_failed = true;
    }
    // Without hashing the same block is emptied and kept as current for the next bytes.
    if (!m_hashed) {
        block.used = 0;
        m_current = std::move(full);
    }
    return ok;
}

bool PackageWriter::Flush() {
    if (!m_file || m_failed) return false;
    // Writes a partly filled block; an empty one needs no write.
    if (m_current && m_current->used > 0) return WriteBlock(*m_current);
    return true;
}

bool PackageWriter::Truncate() {
    if (!m_file) return false;
    // All queued blocks must be hashed before m_md5 is reset, or old bytes would enter the new
    // hash.
    WaitForHashes();
    if (m_current) m_current->used = 0;
    if (!MoveTo(m_file, 0, FILE_BEGIN) || !SetEndOfFile(m_file)) return false;
    m_size = 0;
    m_md5 = Md5();
    m_failed = false;
    return true;
}

bool PackageWriter::ReadAll(const std::function<bool(const char*, std::size_t)>& take) {
    // Flushing first lets the read see buffered bytes; the position returns to the end afterwards
    // so later writes still append.
    if (!Flush() || !MoveTo(m_file, 0, FILE_BEGIN)) return false;
    std::vector<char> buffer(1024 * 1024);
    bool ok = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(m_file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        if (!take(buffer.data(), read)) {
            ok = false;
            break;
        }
    }
    return MoveTo(m_file, 0, FILE_END) && ok;
}

bool PackageWriter::Close() {
    if (!m_file) return true;
    const bool ok = Flush();
    StopHashing();
    CloseHandle(m_file);
    m_file = nullptr;
    m_current.reset();
    return ok;
}

bool PackageWriter::Finish(const std::wstring& target, Utils::UniqueHandle& lock,
                           std::string& md5) {
    // Releasing lock and clearing md5 first means a failure leaves the caller with neither.
    lock.reset();
    md5.clear();
    if (!Flush()) {
        Close();
        return false;
    }
    // The digest is only complete once every queued block is hashed; HexDigest then runs on a
    // copy, leaving m_md5 as it was.
    WaitForHashes();
    std::string digest;
    if (m_hashed) {
        Md5 copy = m_md5;
        digest = copy.HexDigest();
    }
    // Renamed through the open handle: nobody can take the file's place in between.
    const std::wstring name = NtPathName(target);
    // The vector is zero-filled and FILE_RENAME_INFO already holds one character of FileName, so
    // the name ends with a null.
    std::vector<char> info(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.c_str(), name.size() * sizeof(wchar_t));
    const bool renamed = SetFileInformationByHandle(m_file, FileRenameInfo, rename,
                                                    static_cast<DWORD>(info.size())) != FALSE;
    BY_HANDLE_FILE_INFORMATION written = {};
    // The identity is taken while the written handle is still open, to compare with the file the
    // lock opens.
    const bool known = GetFileInformationByHandle(m_file, &written) != FALSE;
    const bool wasProtected = m_protected;
    Close();
    if (!renamed || !known) return false;
    lock = LockPackage(target);
    BY_HANDLE_FILE_INFORMATION locked = {};
    if (!lock || !GetFileInformationByHandle(lock.get(), &locked) || !SameFile(written, locked)) {
        // Another file took its place before the lock: it is not what was written.
        lock.reset();
        DeleteFileW(target.c_str());
        return false;
    }
    if (wasProtected) md5 = digest;
    return true;
}

void PackageWriter::StartHashing() {
    m_stopHashing = false;
    m_hasher = std::thread([this] { HashLoop(); });
}

void PackageWriter::StopHashing() {
    if (!m_hasher.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopHashing = true;
    }
    m_changed.notify_all();
    m_hasher.join();
}

void PackageWriter::HashLoop() {
    for (;;) {
        std::unique_ptr<Block> block;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // Wakes for a new block or a stop; on a stop it still drains the queue before
            // returning, so closing hashes every block written.
            m_changed.wait(guard, [this] { return m_stopHashing || !m_pending.empty(); });
            if (m_pending.empty()) return;
            block = std::move(m_pending.front());
            m_pending.pop_front();
            // Set under the lock, so WaitForHashes cannot see an empty queue while a block is
            // still being hashed.
            m_hashing = true;
        }
        // Hashed outside the lock, so the writer can queue and write other blocks meanwhile.
        m_md5.Update(block->bytes.data(), block->used);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_free.push_back(std::move(block));
            m_hashing = false;
        }
        m_changed.notify_all();
    }
}

void PackageWriter::WaitForHashes() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_pending.empty() && !m_hashing; });
}

std::unique_ptr<PackageWriter::Block> PackageWriter::TakeFreeBlock() {
    std::unique_lock<std::mutex> guard(m_lock);
    // New blocks are made until kBlocks exist; after that the writer waits for the hash thread to
    // return one.
    if (m_free.empty() && m_blocks < kBlocks) {
        ++m_blocks;
        std::unique_ptr<Block> block(new Block);
        block->bytes.resize(kPartBufferSize);
        return block;
    }
    m_changed.wait(guard, [this] { return !m_free.empty(); });
    std::unique_ptr<Block> block = std::move(m_free.back());
    m_free.pop_back();
    block->used = 0;
    return block;
}
