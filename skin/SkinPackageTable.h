#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The table of the skin package's files, as the archive decoder (SkinArchiveDecode.h) fills it.
// Names keep the archive's "/" separators and their case.
//
// The files of the archive's first solid block are decoded when the package is opened; those
// of any later block when one of them is first read. The build puts the art drawn for two
// times in a block of its own, so a window at 96 DPI never spends time decoding it.
namespace Skin {

constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;

// One file of the package.
struct SkinPackageEntry {
    std::wstring name;                       // the path as stored, "/" separated
    std::uint32_t nameLength = 0;            // characters of the name with the terminating zero
    std::uint32_t index = 0;                 // the file's index in the archive, folders counted
    std::unique_ptr<unsigned char[]> bytes;  // the decoded content; null when size is 0 or
                                             // while its block is not decoded
    std::uint64_t size = 0;                  // byte count of the content
    std::uint32_t block = kNoBlock;          // the solid block holding it; kNoBlock when empty
};

// Decodes a later solid block of the archive on demand.
class SkinBlockDecoder {
public:
    virtual ~SkinBlockDecoder() = default;
    // Gives every entry of `block` its bytes; false when the block cannot be decoded, and then
    // none of its entries has bytes.
    virtual bool DecodeBlock(std::uint32_t block, std::vector<SkinPackageEntry>& entries) = 0;
};

// The files of an archive in archive order, folders left out. The package owns the entries and
// their bytes; it is only read once it has been opened. Reading is safe from any thread.
class CSkinPackage {
public:
    const std::vector<SkinPackageEntry>& Entries() const { return entries_; }
    void Append(SkinPackageEntry entry) { entries_.push_back(std::move(entry)); }
    void SetBlockDecoder(std::unique_ptr<SkinBlockDecoder> decoder) {
        decoder_ = std::move(decoder);
    }
    // The content of entry i, its block decoded first when that was left for later (each block
    // at most once; one that fails is not tried again). Null for an empty file, for one whose
    // block cannot be decoded and for an index past the end.
    const unsigned char* Content(std::size_t i) const;

private:
    // A later block's bytes arrive on first use, under the lock.
    mutable std::vector<SkinPackageEntry> entries_;
    mutable std::unique_ptr<SkinBlockDecoder> decoder_;
    mutable std::vector<std::uint32_t> triedBlocks_;
    mutable std::mutex mutex_;
};

}  // namespace Skin
