// The DPI a Windows program sees in the prefix it runs in, for the high-DPI window tests: they
// check that a prefix reports the DPI they set before they judge the installer's windows by it.
//
// usage: dpi-probe.exe
//   prints, one per line:
//     logpixels <tab> N      GetDeviceCaps(LOGPIXELSX) of the screen, as an unaware program
//     system <tab> N         GetDpiForSystem, or "-" where the system lacks it
//     window <tab> N         GetDpiForWindow of a per-monitor aware window, or "-"
//     aware <tab> 1|0 E      whether the per-monitor awareness could be set (else its error)
//     roundregion <tab> 1|0  whether CreateRoundRectRgn with a corner ellipse 2 by 4 keeps the
//                            middle of its top row (Windows does; Wine 8 leaves the whole top
//                            and bottom rows out, see test_high_dpi.py)
//   exit code 0.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using SetAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using DpiForSystemFn = UINT(WINAPI*)();
using DpiForWindowFn = UINT(WINAPI*)(HWND);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

void Print(const char* name, const std::string& value) {
    std::printf("%s\t%s\n", name, value.c_str());
    std::fflush(stdout);
}

std::string Number(UINT value) { return std::to_string(value); }

}  // namespace

int wmain() {
    HRGN region = CreateRoundRectRgn(0, 0, 100, 40, 2, 4);
    const bool keepsTopRow = region && PtInRegion(region, 50, 0);
    if (region) DeleteObject(region);

    HDC screen = GetDC(nullptr);
    Print("logpixels", Number(static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX))));
    ReleaseDC(nullptr, screen);

    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto dpiForSystem = Lookup<DpiForSystemFn>(user32, "GetDpiForSystem");
    Print("system", dpiForSystem ? Number(dpiForSystem()) : "-");

    auto setContext = Lookup<SetAwarenessContextFn>(user32, "SetProcessDpiAwarenessContext");
    const bool aware = setContext && (setContext(kPerMonitorV2) || setContext(kPerMonitor));
    const DWORD awareError = aware ? 0 : GetLastError();
    auto dpiForWindow = Lookup<DpiForWindowFn>(user32, "GetDpiForWindow");
    std::string windowDpi = "-";
    if (dpiForWindow) {
        HWND window = CreateWindowExW(0, L"STATIC", L"dpi probe", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window) {
            windowDpi = Number(dpiForWindow(window));
            DestroyWindow(window);
        }
    }
    Print("window", windowDpi);
    Print("aware", aware ? "1" : "0 " + Number(awareError));
    Print("roundregion", keepsTopRow ? "1" : "0");
    return 0;
}
