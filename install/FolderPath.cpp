#include "install/FolderPath.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::wstring(prefix).size(), prefix) == 0;
}

// The end of count more components from position at (just after each one's backslash, or the
// end of the path).
size_t SkipComponents(const std::wstring& path, size_t at, int count) {
    for (int i = 0; i < count && at < path.size(); ++i) {
        const size_t slash = path.find(L'\\', at);
        at = slash == std::wstring::npos ? path.size() : slash + 1;
    }
    return at;
}

bool IsDrive(const std::wstring& path, size_t at) {
    return path.size() >= at + 2 && path[at + 1] == L':' &&
           ((path[at] >= L'A' && path[at] <= L'Z') || (path[at] >= L'a' && path[at] <= L'z'));
}

// How many characters of the path are its root.
size_t RootLength(const std::wstring& path) {
    if (StartsWith(path, L"\\\\?\\UNC\\")) return SkipComponents(path, 8, 2);
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) {
        if (IsDrive(path, 4)) return path.size() > 6 && path[6] == L'\\' ? 7 : 6;
        return SkipComponents(path, 4, 1);  // a volume or a device
    }
    if (StartsWith(path, L"\\\\")) return SkipComponents(path, 2, 2);
    if (IsDrive(path, 0)) return path.size() > 2 && path[2] == L'\\' ? 3 : 2;
    if (StartsWith(path, L"\\")) return 1;
    return 0;
}

}  // namespace

std::vector<std::wstring> FoldersToCreate(const std::wstring& path) {
    std::vector<std::wstring> folders;
    if (path.empty()) return folders;
    for (size_t at = path.find(L'\\', RootLength(path)); at != std::wstring::npos;
         at = path.find(L'\\', at + 1)) {
        if (at + 1 < path.size()) folders.push_back(path.substr(0, at + 1));
    }
    folders.push_back(path);
    return folders;
}
