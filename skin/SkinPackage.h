#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "skin/SkinPackageTable.h"

// The skin package: a 7z archive (held in memory) decoded into a table of its files
// (SkinPackageTable.h); lookups go by relative path.
namespace Skin {

// Result codes of FindPackageEntry and ReadPackageEntry.
constexpr unsigned long kPackageOk = 0;
constexpr unsigned long kPackageNotFound = 0x10000;  // also for no package or no path

// Opens a 7z archive held in memory (the bytes are copied first, so the caller may release them
// afterwards) and decodes its first solid block. None when the archive cannot be opened. A file
// of the first block that cannot be extracted ends the table: it and every file after it are
// missing, earlier ones stay. A later block that cannot be decoded leaves its files unreadable
// (ReadPackageEntry fails for them).
std::unique_ptr<CSkinPackage> OpenPackageFromMemory(const void* bytes, std::size_t size);

// Looks a relative path up: "\" counts as "/", case is ignored (lstrcmpiW), nothing else is
// normalised and lengths must be equal. The first match gives its archive index and size.
unsigned long FindPackageEntry(const CSkinPackage* package, const wchar_t* path,
                               std::uint32_t* index, std::uint64_t* size);

// Copies the content of the first entry with this archive index into a buffer of exactly the
// entry's size (decoding its block when that was left for later); kPackageNotFound also when
// its block cannot be decoded.
unsigned long ReadPackageEntry(const CSkinPackage* package, std::uint32_t index, void* buffer);

}  // namespace Skin
