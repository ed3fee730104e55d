#include "download/NtPathName.h"

namespace {

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring Backslashes(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

}  // namespace

std::wstring NtPathName(const std::wstring& path) {
    if (path.compare(0, 4, L"\\??\\") == 0) return path;
    // "\\?\C:\..." and "\\?\UNC\...": the same name with the system's prefix.
    if (path.compare(0, 4, L"\\\\?\\") == 0) return L"\\??\\" + path.substr(4);
    const std::wstring slashed = Backslashes(path);
    if (slashed.size() >= 3 && slashed[1] == L':' && slashed[2] == L'\\' &&
        ((slashed[0] >= L'A' && slashed[0] <= L'Z') || (slashed[0] >= L'a' && slashed[0] <= L'z')))
        return L"\\??\\" + slashed;
    // Two leading slashes followed by anything but '.' or '?' is a server share; "\\.\" device
    // names and "//?/" fall through to the unchanged path.
    if (slashed.size() > 2 && IsSlash(path[0]) && IsSlash(path[1]) && slashed[2] != L'.' &&
        slashed[2] != L'?')
        return L"\\??\\UNC\\" + slashed.substr(2);
    return path;
}
