#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "download/Md5.h"
#include "sys/UniqueHandle.h"

// A part file of the package while it is written. From its opening until it is closed or
// handed over, no other process can write, replace or delete it (it is open for reading by
// others only), and an elevated process gives it an access list that lets only SYSTEM and
// the Administrators change it, so that it stays unchanged between writing and running too.
// Its bytes are hashed (MD5) as they are written, on a thread of their own, so the finished
// package is not read a second time; the bytes a reopened part already holds are hashed once,
// as it is opened.
class PackageWriter {
public:
    // The access list an elevated writer gives its part, in the system's descriptor language.
    static const wchar_t kPartFileAccess[];

    PackageWriter() = default;
    ~PackageWriter();  // writes out what is buffered and closes; the file stays
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    // Opens the part file at path for appending, creating it or continuing what it holds.
    // hashed: whether its bytes are hashed. False when it cannot be opened so: someone else
    // has it open for writing, it cannot be protected, or what it holds cannot be read.
    bool Open(const std::wstring& path, bool hashed = true);
    bool IsOpen() const { return m_file != nullptr; }
    const std::wstring& Path() const { return m_path; }
    // Bytes the file holds, what is still buffered included.
    std::int64_t Size() const { return m_size; }

    // Appends n bytes. False when a write failed; the bytes counted in Size are then those
    // the file holds, and DiskFull tells whether the disk had no room for them.
    bool Write(const void* data, std::size_t n);
    bool DiskFull() const { return m_diskFull; }
    // Empties the file: its hash begins again.
    bool Truncate();
    // Writes out what is buffered (a run killed afterwards keeps it).
    bool Flush();
    // Reads what the file holds from its first byte through this writer's handle, block by
    // block, into take (false from take ends the reading); false when a read failed or take
    // refused a block.
    bool ReadAll(const std::function<bool(const char*, std::size_t)>& take);
    // Writes out and closes; false when buffered bytes could not be written.
    bool Close();

    // Hands the finished file over to be verified and run: writes it out, renames it to
    // target (replacing a file there), closes it and takes lock on the same file (see
    // LockPackage). md5 receives its hash as written when nobody could have changed it
    // between the writer's close and the lock (it was protected, and the locked file is the
    // one written); otherwise it is empty and the caller must hash through the lock. False,
    // with the file removed or left at target unlocked, when any step failed.
    bool Finish(const std::wstring& target, Utils::UniqueHandle& lock, std::string& md5);

private:
    struct Block {
        std::vector<char> bytes;
        std::size_t used = 0;
    };

    bool HashExisting();
    bool WriteBlock(Block& block);
    void StartHashing();
    void StopHashing();
    void HashLoop();
    void WaitForHashes();
    std::unique_ptr<Block> TakeFreeBlock();

    void* m_file = nullptr;
    std::wstring m_path;
    std::int64_t m_size = 0;
    bool m_hashed = false;
    bool m_protected = false;  // the access list lets nobody else change the file
    bool m_diskFull = false;
    bool m_failed = false;     // a write failed: what is buffered is not in the file

    // The block being filled, the blocks waiting to be hashed and those free again.
    std::unique_ptr<Block> m_current;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Block>> m_pending;
    std::vector<std::unique_ptr<Block>> m_free;
    std::size_t m_blocks = 0;   // blocks made so far
    bool m_hashing = false;     // the hash thread is working on a block
    bool m_stopHashing = false;
    Md5 m_md5;
    std::thread m_hasher;
};
