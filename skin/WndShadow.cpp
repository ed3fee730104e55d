/*
 * Gives each frame a shadow. Initialize looks up UpdateLayeredWindow and registers the shadow
 * class; Create makes an owned, layered, click-through popup, records the parent and its shadow in
 * a process-wide list and replaces the parent's window procedure with ParentProc. ParentProc finds
 * the shadow through that list, keeps three status bits (enabled, visible, parent visible) in step
 * with the parent's size, show, move, paint and destroy messages, then passes every message on to
 * the parent's saved procedure. Update draws the picture from the parent's screen rectangle and
 * window region and hands it to UpdateLayeredWindow with per-pixel alpha.
 */
#include "skin/WndShadow.h"

#include <utility>
#include <vector>

#include "skin/DpiScale.h"
#include "skin/UIRender.h"
#include "skin/WindowDpi.h"

namespace Skin {
namespace {

using UpdateLayered = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                     BLENDFUNCTION*, DWORD);
// Looked up at run time by Initialize; stays null when the lookup fails, and then Available is
// false and Create and Update do nothing.
UpdateLayered g_updateLayered = nullptr;
HINSTANCE g_instance = nullptr;
// Set only after a successful lookup, so a failed Initialize can be tried again, while a second
// call after a success returns false.
bool g_initialized = false;
const wchar_t kShadowClass[] = L"SkinShadowWnd";

// Parents and their shadows (searched linearly; a handful of windows at most).
std::vector<std::pair<HWND, CWndShadow*>>& Shadows() {
    // A function-local static, so the list exists whenever a shadow is created or destroyed,
    // whatever the order of static initialisation.
    static std::vector<std::pair<HWND, CWndShadow*>> map;
    return map;
}

// Returns the first shadow registered for parent, or null; ParentProc then falls back to
// DefWindowProcW.
CWndShadow* ShadowOf(HWND parent) {
    for (const auto& entry : Shadows())
        if (entry.first == parent) return entry.second;
    return nullptr;
}

LRESULT CALLBACK ShadowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shadow never takes activation when clicked, so the frame keeps the focus.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The parent's window region as rows of spans (window coordinates); empty without a region.
RegionRows ParentRegion(HWND parent) {
    RegionRows rows;
    // An empty region to receive a copy of the window's region; it is deleted on every path below.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(parent, region);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
        // The first call with no buffer returns the number of bytes needed; the second fills the
        // header and its nCount rectangles, which are added row by row.
        const DWORD bytes = GetRegionData(region, 0, nullptr);
        std::vector<unsigned char> data(bytes);
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        if (bytes && GetRegionData(region, bytes, header)) {
            const RECT* rects = reinterpret_cast<const RECT*>(header->Buffer);
            for (DWORD i = 0; i < header->rdh.nCount; ++i)
                rows.AddRect(Rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
        }
    }
    // GetWindowRgn copied the region into this handle, so deleting it leaves the window's own
    // region untouched.
    DeleteObject(region);
    return rows;
}

}  // namespace

bool CWndShadow::Initialize(HINSTANCE instance) {
    // Once registered, the class and the looked-up function serve every later shadow of the
    // process.
    if (g_initialized) return false;
    HMODULE user32 = GetModuleHandleW(L"USER32.DLL");
    g_updateLayered = user32 ? reinterpret_cast<UpdateLayered>(reinterpret_cast<void*>(
                                   GetProcAddress(user32, "UpdateLayeredWindow")))
                             : nullptr;
    if (!g_updateLayered) return false;
    g_instance = instance;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ShadowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kShadowClass;
    RegisterClassExW(&wc);
    g_initialized = true;
    return true;
}

// True only after Initialize found UpdateLayeredWindow.
bool CWndShadow::Available() { return g_updateLayered != nullptr; }

CWndShadow::~CWndShadow() {
    if (m_parent) {
        auto& map = Shadows();
        // Looked up by this object, not by parent: ParentProc may already have removed the entry
        // on WM_NCDESTROY, and then m_parent is null and this block is skipped.
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it->second == this) {
                map.erase(it);
                break;
            }
        // Give the parent its own procedure back while it still exists.
        if (IsWindow(m_parent) && m_parentProc &&
            reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_parent, GWLP_WNDPROC)) == ParentProc)
            SetWindowLongPtrW(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_parentProc));
    }
    // Also skipped when WM_DESTROY of the parent has already destroyed the shadow and cleared
    // m_hwnd.
    if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

void CWndShadow::Create(HWND parent) {
    // Without layered windows or a parent nothing is recorded, so the destructor has nothing to
    // undo.
    if (!Available() || !parent) return;
    m_parent = parent;
    m_dpi = WindowDpi(parent);
    // Registered before the window exists and before the procedure is replaced, so ParentProc can
    // find this object from the first message it sees.
    Shadows().emplace_back(parent, this);
    // Owned by the parent and created with zero size; Update gives it its place and size.
    // WS_EX_TRANSPARENT lets mouse input pass through to what lies below.
    m_hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, nullptr,
                             WS_POPUPWINDOW, CW_USEDEFAULT, 0, 0, 0, parent, nullptr, g_instance,
                             nullptr);
    // The starting status follows the parent: hidden gives enabled only; maximised or minimised
    // gives enabled and parent visible with the shadow still hidden; otherwise the shadow is shown
    // and drawn at once.
    const LONG style = GetWindowLongW(parent, GWL_STYLE);
    if (!(style & WS_VISIBLE)) {
        m_status = kEnabled;
    } else if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        m_status = kEnabled | kParentVisible;
    } else {
        m_status = kEnabled | kVisible | kParentVisible;
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        Update(parent);
    }
    // The value returned is the parent's previous procedure, which ParentProc forwards to and the
    // destructor puts back.
    m_parentProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndShadow::ParentProc)));
}

// The settings are kept in logical pixels and scaled here to m_dpi on every call, so a DPI change
// needs no change to the stored settings.
ShadowParams CWndShadow::Params() const { return MapShadow(m_settings.Params(), DpiScale(m_dpi)); }

void CWndShadow::RenderIfShown() {
    // A hidden shadow only keeps the new settings; its next Update draws with them.
    if ((m_status & kVisible) && m_parent) Update(m_parent);
}

bool CWndShadow::SetSize(int size) {
    // A refused value returns before anything is drawn; SetColor below takes any value and always
    // returns true.
    if (!m_settings.SetSize(size)) return false;
    RenderIfShown();
    return true;
}
bool CWndShadow::SetSharpness(int sharpness) {
    if (!m_settings.SetSharpness(sharpness)) return false;
    RenderIfShown();
    return true;
}
bool CWndShadow::SetDarkness(int darkness) {
    if (!m_settings.SetDarkness(darkness)) return false;
    RenderIfShown();
    return true;
}
bool CWndShadow::SetPosition(int x, int y) {
    if (!m_settings.SetPosition(x, y)) return false;
    RenderIfShown();
    return true;
}
bool CWndShadow::SetColor(std::uint32_t color) {
    m_settings.SetColor(color);
    RenderIfShown();
    return true;
}

void CWndShadow::Place(HWND parent, bool resize) {
    RECT r;
    GetWindowRect(parent, &r);
    // Only the shadow's offset and size around the parent's width and height are needed; the
    // picture is left as it is.
    const ShadowBitmap place =
        ShadowPlacement(Params(), r.right - r.left, r.bottom - r.top);
    // On WM_MOVE resize is false, so SWP_NOSIZE keeps the current size and only the position
    // follows the parent's screen rectangle.
    SetWindowPos(m_hwnd, nullptr, r.left + place.left, r.top + place.top, place.width,
                 place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (resize ? 0 : SWP_NOSIZE));
}

void CWndShadow::Update(HWND parent) {
    if (!m_hwnd || !g_updateLayered) return;
    RECT r;
    GetWindowRect(parent, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The region is in window coordinates, matching the width and height taken from the screen
    // rectangle.
    const ShadowBitmap shadow =
        MakeShadow(Params(), width, height, ParentRegion(parent));
    // Settings that give no picture leave the shadow as it was.
    if (shadow.width <= 0 || shadow.height <= 0) return;
    void* bits = nullptr;
    HBITMAP bitmap = CreateArgbBitmap(shadow.width, shadow.height, &bits);  // top row first
    if (!bitmap) return;
    HDC memory = CreateCompatibleDC(nullptr);
    // The picture is copied whole into the section's bits, top row first, width times height
    // 32-bit pixels.
    memcpy(bits, shadow.pixels.data(), shadow.pixels.size() * sizeof(std::uint32_t));
    // The old object is put back before the bitmap is deleted, because GDI does not delete a
    // bitmap while it is selected into a DC.
    HGDIOBJ old = SelectObject(memory, bitmap);
    POINT position = {r.left + shadow.left, r.top + shadow.top};
    SIZE size = {shadow.width, shadow.height};
    POINT origin = {0, 0};
    // A constant alpha of 255 with AC_SRC_ALPHA lets each pixel's own alpha alone decide the
    // blend, which needs the pre-multiplied pixels MakeShadow gives.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Moved and sized first so the window's rectangle already matches the picture passed below.
    SetWindowPos(m_hwnd, nullptr, position.x, position.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    g_updateLayered(m_hwnd, nullptr, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT CALLBACK CWndShadow::ParentProc(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    // ParentProc is shared by every parent, so the shadow is found by the window handle, not
    // stored in the window.
    CWndShadow* self = ShadowOf(parent);
    if (!self) return DefWindowProcW(parent, message, wParam, lParam);
    // Kept before the switch so forwarding does not depend on what the cases below change.
    const WNDPROC previous = self->m_parentProc;
    switch (message) {
    case kDpiChangedMessage:  // the frame takes its new size next, and the shadow follows
        // Only the horizontal DPI in the low word is kept; the size that follows re-renders at the
        // new scale.
        self->m_dpi = LOWORD(wParam);
        break;
    case WM_MOVE:
        // Hidden shadows are not moved; showing them later goes through Update, which places them
        // afresh.
        if (self->m_status & kVisible) self->Place(parent, false);
        break;
    case WM_SIZE:
        if (self->m_status & kEnabled) {
            if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
                ShowWindow(self->m_hwnd, SW_HIDE);
                self->m_status &= static_cast<std::uint8_t>(~kVisible);
            } else if (self->m_status & kParentVisible) {
                // The low word is the new width and the high word the height. With a last size of
                // 800x600, 800x500 is drawn at once, while 900x600 waits for the next WM_PAINT.
                // The first size after Create compares against 0 and so always waits.
                const std::uint32_t size = static_cast<std::uint32_t>(lParam);
                // A larger window's new region is only in force by its next paint.
                if (LOWORD(size) <= LOWORD(self->m_lastParentSize) &&
                    HIWORD(size) <= HIWORD(self->m_lastParentSize))
                    self->Update(parent);
                else
                    self->m_updatePending = true;
                // A shadow hidden by maximising or minimising comes back on the next restored
                // size.
                if (!(self->m_status & kVisible)) {
                    ShowWindow(self->m_hwnd, SW_SHOWNOACTIVATE);
                    self->m_status |= kVisible;
                }
            }
            // Recorded on every size while enabled, including maximised and minimised ones.
            self->m_lastParentSize = static_cast<std::uint32_t>(lParam);
        }
        break;
    case WM_ACTIVATE:
    case WM_EXITSIZEMOVE:
        if (self->m_status & kVisible) self->Update(parent);
        break;
    case WM_PAINT:
        if (self->m_updatePending) {
            self->Update(parent);
            self->m_updatePending = false;
        }
        break;
    case WM_SHOWWINDOW:
        if (self->m_status & kEnabled) {
            // A hidden parent clears both visible bits, so the next showing of the parent redraws
            // the shadow on the following paint.
            if (!wParam) {
                ShowWindow(self->m_hwnd, SW_HIDE);
                self->m_status &= static_cast<std::uint8_t>(~(kVisible | kParentVisible));
            } else if (!(self->m_status & kParentVisible)) {
                self->m_updatePending = true;
                ShowWindow(self->m_hwnd, SW_SHOWNOACTIVATE);
                self->m_status |= kVisible | kParentVisible;
            }
        }
        break;
    case WM_DESTROY:
        // The shadow goes with the parent; m_hwnd is cleared so Update returns early and the
        // destructor does not destroy it again.
        if (self->m_hwnd) DestroyWindow(self->m_hwnd);
        self->m_hwnd = nullptr;
        break;
    // The last message of the parent: the entry is erased and m_parent cleared, so the destructor
    // neither searches the list nor puts a procedure back on a window that is gone.
    case WM_NCDESTROY: {
        auto& map = Shadows();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it->first == parent) {
                map.erase(it);
                break;
            }
        self->m_parent = nullptr;
        break;
    }
    default:
        break;
    }
    // Every message, handled here or not, still reaches the parent's own procedure.
    return previous ? CallWindowProcW(previous, parent, message, wParam, lParam)
                    : DefWindowProcW(parent, message, wParam, lParam);
}

}  // namespace Skin
