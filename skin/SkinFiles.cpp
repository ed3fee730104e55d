/*
 * Reads skin files for the process-wide CSkinResources, either as loose files under the resource
 * path through Win32 file reads, or as entries of the registered in-memory package through
 * FindPackageEntry and ReadPackageEntry. Registration happens once: the first SetResourcePackage
 * or LoadResourcePackage sets the package name to the memory name, and every later call returns
 * without change. Image reads may fall back to the bare name as a path, while markup reads never
 * do and turn each failure into a short error text. The free functions at the end forward to the
 * single CSkinResources that SkinResources creates on first use.
 */
#include "skin/SkinFiles.h"

#include "sys/UniqueHandle.h"

#include <cstring>
#include <limits>

namespace Skin {
namespace {

// The outcomes that ReadMarkupFile maps to error texts; ShortRead also covers a failed size query
// and a size that does not fit in size_t.
enum class PlainFileRead { Ok, OpenFailed, Empty, TooLarge, ShortRead };

// Reads a whole file. A limit of 0 means no limit.
PlainFileRead ReadPlainFile(const std::wstring& path, std::uint64_t limit,
                            std::vector<unsigned char>* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PlainFileRead::OpenFailed;
    // Closes the handle on every return below.
    const Utils::UniqueHandle owner(file);

    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize)) return PlainFileRead::ShortRead;
    const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
    // Empty is reported before the limit is checked, so ReadMarkupFile shows it with its own text.
    if (size == 0) return PlainFileRead::Empty;
    if (limit && size > limit) return PlainFileRead::TooLarge;
    if (size > std::numeric_limits<std::size_t>::max()) return PlainFileRead::ShortRead;

    std::vector<unsigned char> content(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t left = content.size() - done;
        // ReadFile takes a DWORD count, so a large file is read in pieces of at most 0x40000000
        // bytes each.
        const DWORD want = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        // A read that returns no bytes before the end counts as short, which also keeps the loop
        // from spinning when the file shrinks.
        if (!ReadFile(file, content.data() + done, want, &got, nullptr) || got == 0)
            return PlainFileRead::ShortRead;
        done += got;
    }
    *bytes = std::move(content);
    return PlainFileRead::Ok;
}

// Copies a package entry out; false when it is missing, empty or cannot be copied.
bool ReadNonEmptyEntry(const CSkinPackage* package, const wchar_t* name,
                       std::vector<unsigned char>* bytes) {
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    // A missing entry and an empty one are treated alike, and a null package makes
    // FindPackageEntry report not found.
    if (FindPackageEntry(package, name, &index, &size) != kPackageOk || size == 0) return false;
    if (size > std::numeric_limits<std::size_t>::max()) return false;
    std::vector<unsigned char> content(static_cast<std::size_t>(size));
    if (ReadPackageEntry(package, index, content.data()) != kPackageOk) return false;
    *bytes = std::move(content);
    return true;
}

SkinMarkupFile MarkupError(const wchar_t* text) {
    SkinMarkupFile result;
    // Texts longer than kMaxSkinFileErrorLength characters are cut to that length.
    result.error = std::wstring(text).substr(0, kMaxSkinFileErrorLength);
    return result;
}

SkinMarkupFile MarkupBytes(std::vector<unsigned char> bytes) {
    SkinMarkupFile result;
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace

void CSkinResources::SetInstance(HINSTANCE instance) {
    instance_ = instance;
    instancePath_.clear();
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    // A failed or truncated module path leaves the instance path empty.
    if (length == 0 || length >= MAX_PATH) return;
    instancePath_.assign(path, length);
    const std::size_t slash = instancePath_.find_last_of(L'\\');
    // Keeps the folder with its trailing backslash, so C:\app\run.exe becomes C:\app\; a path
    // without any backslash becomes empty.
    instancePath_.erase(slash == std::wstring::npos ? 0 : slash + 1);
}

HINSTANCE CSkinResources::GetResourceModule() const {
    return resourceInstance_ ? resourceInstance_ : instance_;
}

void CSkinResources::SetResourcePath(const std::wstring& path) {
    resourcePath_ = path;
    // For example "skin" becomes "skin\", while "skin/" and an empty path stay as they are.
    if (!resourcePath_.empty() && resourcePath_.back() != L'\\' && resourcePath_.back() != L'/')
        resourcePath_ += L'\\';
}

void CSkinResources::SetResourcePackage(const void* bytes, std::size_t size) {
    // The package opened for the first window serves every later one.
    if (packageName_ == kMemoryPackageName) return;
    packageName_ = kMemoryPackageName;
    packageCached_ = true;
    // Without 7z support the name is still taken, so package_ stays null and every package lookup
    // finds nothing.
    if (sevenZipPackages_) package_ = OpenPackageFromMemory(bytes, size);
}

bool CSkinResources::LoadResourcePackage(HMODULE module, unsigned resourceId) {
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(resourceId), kSkinPackageResourceType);
    if (!info) return false;
    HGLOBAL resource = LoadResource(module, info);
    if (!resource) return false;
    const DWORD size = SizeofResource(module, info);
    // A zero-size resource is not locked and fails here like a missing one.
    const void* data = size ? LockResource(resource) : nullptr;
    if (!data) {
        FreeResource(resource);
        return false;
    }
    // The copy only feeds the package, which keeps its own decoded files.
    std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
    std::memcpy(block.get(), data, size);
    FreeResource(resource);
    // The block is freed on return, and the package decodes from its own copy of the bytes.
    SetResourcePackage(block.get(), size);
    return true;
}

bool CSkinResources::ReadImageFile(const wchar_t* name, std::vector<unsigned char>* bytes,
                                   bool currentDirectoryToo) const {
    if (!name || !bytes) return false;
    std::vector<unsigned char> content;
    bool found = false;
    if (packageName_.empty())
        found = ReadPlainFile(resourcePath_ + name, 0, &content) == PlainFileRead::Ok;
    else
        found = ReadNonEmptyEntry(package_.get(), name, &content);
    // Not there: the name itself as a file path, relative to the current directory.
    if (!found && currentDirectoryToo)
        found = ReadPlainFile(name, 0, &content) == PlainFileRead::Ok;
    if (!found) return false;
    *bytes = std::move(content);
    return true;
}

SkinMarkupFile CSkinResources::ReadMarkupFile(const wchar_t* name) const {
    if (!packageName_.empty()) {
        // A registered package that was never opened, or could not be opened, fails every markup
        // read.
        if (!package_) return MarkupError(L"Error opening zip file");
        std::uint32_t index = 0;
        std::uint64_t size = 0;
        if (FindPackageEntry(package_.get(), name, &index, &size) != kPackageOk)
            return MarkupError(L"Could not find ziped file");
        if (size == 0) return MarkupError(L"File is empty");
        // Checked before allocating, so an oversized entry never gets a buffer.
        if (size > kMaxMarkupFileSize) return MarkupError(L"File too large");
        std::vector<unsigned char> content(static_cast<std::size_t>(size));
        if (ReadPackageEntry(package_.get(), index, content.data()) != kPackageOk)
            return MarkupError(L"Could not unzip file");
        return MarkupBytes(std::move(content));
    }

    std::vector<unsigned char> content;
    // A null name is read as an empty one, leaving just the resource path.
    switch (ReadPlainFile(resourcePath_ + (name ? name : L""), kMaxMarkupFileSize, &content)) {
        case PlainFileRead::Ok: return MarkupBytes(std::move(content));
        case PlainFileRead::OpenFailed: return MarkupError(L"Error opening file");
        case PlainFileRead::Empty: return MarkupError(L"File is empty");
        case PlainFileRead::TooLarge: return MarkupError(L"File too large");
        // A short read, a failed size query and a size beyond size_t all end in the generic text
        // below.
        case PlainFileRead::ShortRead: break;
    }
    return MarkupError(L"Could not read file");
}

CSkinResources& SkinResources() {
    // Never destroyed: the package stays open until the process ends.
    static CSkinResources* const resources = new CSkinResources;
    return *resources;
}

void SetSevenZipPackages(bool sevenZip) { SkinResources().SetSevenZipPackages(sevenZip); }

void SetResourcePackage(const void* bytes, std::size_t size) {
    SkinResources().SetResourcePackage(bytes, size);
}

bool LoadResourcePackage(HMODULE module, unsigned resourceId) {
    return SkinResources().LoadResourcePackage(module, resourceId);
}

bool ReadSkinImageFile(const wchar_t* name, std::vector<unsigned char>* bytes) {
    return SkinResources().ReadImageFile(name, bytes, true);
}

bool ReadSkinArtVariant(const wchar_t* name, std::vector<unsigned char>* bytes) {
    return SkinResources().ReadImageFile(name, bytes, false);
}

SkinMarkupFile ReadSkinMarkupFile(const wchar_t* name) {
    return SkinResources().ReadMarkupFile(name);
}

}  // namespace Skin
