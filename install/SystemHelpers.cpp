/*
 * Two Windows helpers: a process lookup over a Toolhelp snapshot, and creation of a folder tree
 * using the order FoldersToCreate gives.
 */
#include "install/SystemHelpers.h"

#include <windows.h>
#include <tlhelp32.h>

#include "install/FolderPath.h"

unsigned long FindRunningProcess(const std::wstring& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    // The loop stops at the first match, so the result is the first matching process in snapshot
    // order.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        // The compare uses the part after the last backslash, so an entry matches whether or not
        // it carries a folder.
        const wchar_t* slash = wcsrchr(entry.szExeFile, L'\\');
        if (name == (slash ? slash + 1 : entry.szExeFile)) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

namespace {
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
}  // namespace

bool CreateFolderWithParents(const std::wstring& path) {
    if (path.empty() || path.size() > MAX_PATH) return false;
    for (const std::wstring& folder : FoldersToCreate(path))
        if (!Exists(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) return false;
    return true;
}
