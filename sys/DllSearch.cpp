#include "sys/DllSearch.h"

#include <windows.h>

namespace Utils {

void RestrictDllSearch() {
    // Looked up, not imported: the loader would refuse to start the program on a Windows that
    // lacks it, before any of our code runs.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");  // takes the current folder out of the search
}

}  // namespace Utils
