#pragma once
#include <windows.h>

// The DPI a window is drawn at, as the system reports it to this process: the DPI of the
// window's monitor where the process is per-monitor aware (Windows 8.1 and later), otherwise
// the system DPI (Windows 7; or 96 where the process is not DPI aware and the system
// stretches it). The functions of the newer systems are looked up at run time.
namespace Skin {

// The window's DPI; for a null window, the DPI of the monitor under the cursor.
int WindowDpi(HWND window);

// WM_DPICHANGED (Windows 8.1 and later): a window moved to a monitor of another DPI; wParam
// holds the new DPI (twice), lParam points at the rectangle the system suggests for it.
constexpr UINT kDpiChangedMessage = 0x02E0;

}  // namespace Skin
