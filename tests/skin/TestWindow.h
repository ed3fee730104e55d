/*
 * Provides a hidden popup window that drives a skin manager over a control tree built from markup
 * bytes, with helpers for tests. The constructor registers the window class once per process and
 * creates the window. It then stores the object in the window's user data so the static procedure
 * can route messages to the manager. After that it initializes the manager, builds and attaches
 * the tree, adds the recorder as a notifier and lays out. Pump lets posted and timer messages run,
 * and Render paints a single control into a fresh bitmap.
 */
#pragma once
// A skinned window for the toolkit's tests: a hidden popup with a manager and a tree built from
// markup, recording every notification.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "skin/MarkupBuilder.h"
#include "skin/UIManager.h"
#include "skin/UIRender.h"

namespace SkinTest {

using namespace Skin;

// Finds the data file relative to this header's own path, two directories up into skin/data, and
// returns its raw bytes.
inline std::string SkinData(const std::string& name) {
    std::string here = __FILE__;  // .../tests/skin/TestWindow.h
    here = here.substr(0, here.find_last_of("/\\"));
    std::ifstream in(here + "/../../skin/data/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Recorder : INotifyUI {
    std::vector<std::wstring> seen;
    void Notify(UINotification& msg) override {
        // Each notification becomes one line, such as "click go 0 0"; the name part is empty when
        // there is no sender.
        seen.push_back(msg.sType + L" " + (msg.pSender ? msg.pSender->GetName() : L"") + L" " +
                       std::to_wstring(msg.wParam) + L" " + std::to_wstring(msg.lParam));
    }
};

// A hidden window with a manager and a tree built from markup.
class Window {
public:
    explicit Window(const std::string& markup) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &Window::Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"SkinOperationsTest";
            RegisterClassW(&wc);
            registered = true;
        }
        hwnd = CreateWindowExW(0, L"SkinOperationsTest", L"", WS_POPUP, 0, 0, 100, 100, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        // Set before Init so messages raised while the manager is built reach it; earlier messages
        // go to the default procedure.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        manager.Init(hwnd);
        CMarkupBuilder builder;
        root = builder.CreateFromBytes(markup, nullptr, &manager);
        manager.AttachDialog(root);
        manager.AddNotifier(&recorder);
        manager.Relayout();
    }
    ~Window() {
        // Cleared first so messages sent during destruction no longer reach this object.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    template <typename T> T* Find(const wchar_t* name) {
        return dynamic_cast<T*>(manager.FindControl(name));
    }
    void Pump(DWORD ms) {
        const DWORD until = GetTickCount() + ms;
        MSG msg;
        while (GetTickCount() < until) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(5);
        }
    }
    // The control drawn alone into a white 32-bit buffer; its pixels.
    std::vector<std::uint32_t> Render(CControlUI* control) {
        const RECT r = control->GetPos();
        // Right and bottom are used as the size, so the buffer spans from the origin; a control at
        // {10,20,50,40} gives a 50x40 buffer drawn at its own position.
        const int w = r.right, h = r.bottom;
        void* bits = nullptr;
        HBITMAP dib = CreateArgbBitmap(w, h, &bits);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, dib);
        RECT all = {0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        control->DoPaint(dc, all);
        // Ensures pending drawing is in the buffer before the pixels are copied.
        GdiFlush();
        std::vector<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits),
                                          static_cast<std::uint32_t*>(bits) + w * h);
        SelectObject(dc, old);
        DeleteObject(dib);
        DeleteDC(dc);
        return pixels;
    }

    HWND hwnd = nullptr;
    CUIManager manager;
    CControlUI* root = nullptr;
    Recorder recorder;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        LRESULT result = 0;
        if (self && self->manager.MessageHandler(m, w, l, result)) return result;
        return DefWindowProcW(h, m, w, l);
    }
};

}  // namespace SkinTest
