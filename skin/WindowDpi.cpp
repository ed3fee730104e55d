#include "skin/WindowDpi.h"

namespace Skin {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <typename Fn>
Fn Lookup(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

// Windows 10 1607 and later.
GetDpiForWindowFn DpiForWindow() {
    static const GetDpiForWindowFn fn =
        Lookup<GetDpiForWindowFn>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    return fn;
}

// Windows 8.1 and later, in shcore.dll, loaded from the system folder only. Where the system
// does not know that flag (Windows 7 without KB2533623) the load fails, and Windows 7 has no
// shcore.dll at all.
GetDpiForMonitorFn DpiForMonitor() {
    static const GetDpiForMonitorFn fn = Lookup<GetDpiForMonitorFn>(
        LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "GetDpiForMonitor");
    return fn;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND window) {
    if (window) {
        if (GetDpiForWindowFn forWindow = DpiForWindow()) {
            const UINT dpi = forWindow(window);
            if (dpi > 0) return static_cast<int>(dpi);
        }
    }
    if (GetDpiForMonitorFn forMonitor = DpiForMonitor()) {
        HMONITOR monitor = nullptr;
        if (window) {
            monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        } else {
            POINT cursor = {0, 0};
            GetCursorPos(&cursor);
            monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
        }
        UINT x = 0, y = 0;
        if (monitor && SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0)
            return static_cast<int>(x);
    }
    return SystemDpi();
}

}  // namespace Skin
