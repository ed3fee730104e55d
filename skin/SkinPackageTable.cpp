/*
 * Hands out an entry's bytes under the package mutex, decoding its later block through the decoder
 * at most once and remembering each tried block, so a failed one stays null.
 */
#include "skin/SkinPackageTable.h"

namespace Skin {

const unsigned char* CSkinPackage::Content(std::size_t i) const {
    if (i >= entries_.size()) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    SkinPackageEntry& entry = entries_[i];
    if (entry.bytes || !entry.size || entry.block == kNoBlock || !decoder_) return entry.bytes.get();
    for (std::uint32_t tried : triedBlocks_)
        if (tried == entry.block) return nullptr;
    triedBlocks_.push_back(entry.block);
    decoder_->DecodeBlock(entry.block, entries_);
    return entry.bytes.get();
}

}  // namespace Skin
