#pragma once
#include <windows.h>

#include <cstdint>

#include "skin/UIImage.h"

namespace Skin {

class CControlUI;

// What a control asks of the window it lives in: notifications, repainting and layout, the
// focus, fonts and images at the window's scale, timers, and screen readers. The window's
// manager (UIManager.h) answers; a control knows its window only through this.
class IControlHost : public IImageSource {
public:
    virtual HWND GetPaintWindow() const = 0;

    // Hands a notification to the window's notifiers.
    virtual void SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam = 0,
                            LPARAM lParam = 0) = 0;

    // The rectangle is painted again; the tree is laid out before the next paint, or now.
    virtual void Invalidate(const RECT& rect) = 0;
    virtual void NeedUpdate() = 0;
    virtual void Relayout() = 0;

    // The focus to the control (null: none); Tab (forward) or Shift+Tab from the focused one.
    virtual void SetFocus(CControlUI* control) = 0;
    virtual bool MoveFocus(bool forward) = 0;
    // The control was shown, hidden, enabled or disabled.
    virtual void OnReachChanged(CControlUI* control) = 0;
    // The control is going away: the window forgets every pointer to it.
    virtual void ReleaseControl(CControlUI* control) = 0;

    // Fonts of the document by id (the default font for an unknown id), and its text colour.
    virtual HFONT GetFont(int id) const = 0;
    virtual std::uint32_t GetDefaultTextColor() const = 0;

    // Timers bound to a control, delivered to it as UIEvent::Timer.
    virtual bool SetTimer(CControlUI* control, UINT timerId, UINT elapse) = 0;
    virtual bool KillTimer(CControlUI* control, UINT timerId) = 0;

    // Screen readers: raises EVENT_OBJECT_* for a control (null: the window's client area).
    virtual void NotifyAccessible(DWORD event, CControlUI* control) = 0;

protected:
    ~IControlHost() = default;
};

}  // namespace Skin
