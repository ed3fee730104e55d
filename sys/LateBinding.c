/* Late binding of system DLLs outside the known DLLs.
 *
 * The import libraries made by tools/make-late-binding-libs.py replace the ordinary ones for
 * these DLLs (winhttp, crypt32, msimg32 ...). Each function they provide has a slot that first
 * points at a small stub; the first call goes through the stub to LateBindResolve, which loads
 * the DLL by its full path in the system folder, looks the function up, stores its address in
 * the slot and lets the call go on. Every later call jumps straight to the function. Nothing of
 * these DLLs is loaded before our code runs, and nothing is ever loaded from the folder the
 * program was started from (a Downloads folder anyone can drop files into), whichever Windows
 * it runs on: the full path does not depend on the process's DLL search order.
 *
 * This file is compiled into those import libraries, not into a subsystem library: it is linked
 * into whatever program uses one of the DLLs, libcurl's calls included. The records below are
 * laid out by the generator; keep the two in step. */
#include <windows.h>

typedef struct LateDll {
    const char* file;        /* "winhttp.dll" */
    void* volatile module;   /* loaded module, null until the first call */
} LateDll;

typedef struct LateEntry {
    void* volatile* slot;    /* the function's import slot */
    const char* name;        /* exported name */
    LateDll* dll;
} LateEntry;

static HMODULE LoadFromSystemFolder(const char* file) {
    WCHAR path[MAX_PATH + 32];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return NULL;
    path[length++] = L'\\';
    for (const char* c = file; *c && length + 1 < sizeof path / sizeof path[0]; ++c)
        path[length++] = (WCHAR)(unsigned char)*c;
    path[length] = 0;
    /* Where the system knows the restricted search (Windows 8, Windows 7 with KB2533623), the
     * DLL's own dependencies come from the system folder too; elsewhere they are looked for
     * beside the DLL first, that is in the system folder as well. */
    const DWORD flags = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory")
                            ? LOAD_LIBRARY_SEARCH_SYSTEM32
                            : LOAD_WITH_ALTERED_SEARCH_PATH;
    return LoadLibraryExW(path, NULL, flags);
}

/* A function that cannot be bound cannot be called: stop the program here, with the name in
 * the debugger output, instead of jumping nowhere. */
static void __attribute__((noreturn)) CannotBind(const LateEntry* entry, DWORD error) {
    OutputDebugStringA("late binding failed: ");
    OutputDebugStringA(entry->dll->file);
    OutputDebugStringA("!");
    OutputDebugStringA(entry->name);
    OutputDebugStringA("\n");
    ULONG_PTR argument = (ULONG_PTR)entry->name;
    for (;;) RaiseException(0xC06D0000u | error, EXCEPTION_NONCONTINUABLE, 1, &argument);
}

/* Called by the stubs (LateBindingThunk-*.S) with the function's record; returns the
 * function's address. Safe from any thread: two first calls at once both load (the module's
 * reference count keeps it loaded) and both store the same address. */
void* LateBindResolve(const LateEntry* entry) {
    LateDll* dll = entry->dll;
    HMODULE module = (HMODULE)dll->module;
    if (!module) {
        module = LoadFromSystemFolder(dll->file);
        if (!module) CannotBind(entry, ERROR_MOD_NOT_FOUND);
        InterlockedExchangePointer((void* volatile*)&dll->module, module);
    }
    void* function = (void*)GetProcAddress(module, entry->name);
    if (!function) CannotBind(entry, ERROR_PROC_NOT_FOUND);
    InterlockedExchangePointer(entry->slot, function);
    return function;
}
