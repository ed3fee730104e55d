#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "skin/AccessibleRules.h"

namespace Skin {

class CControlUI;

// What a window's screen-reader object (UIAccessible.h) asks of the window: its tree in
// document order, the focus, hit testing, what the window says of itself, and a default action
// carried out later. The window's manager (UIManager.h) answers.
class IAccessibleWindow {
public:
    virtual HWND GetPaintWindow() const = 0;
    // The tree in document order (a container before its children).
    virtual std::vector<CControlUI*> ControlsInOrder() const = 0;
    virtual CControlUI* GetFocus() const = 0;
    // The innermost visible control under the point (client pixels), whatever it takes.
    virtual CControlUI* FindAnyControl(POINT pt) const = 0;
    // The role, name and description of the window's client area.
    virtual AccRole AccessibleWindowRole() const = 0;
    virtual std::wstring AccessibleWindowName() const = 0;
    virtual std::wstring AccessibleWindowDescription() const = 0;
    // Carries out a child's default action once the current message is done.
    virtual void PostDefaultAction(long childId) = 0;

protected:
    ~IAccessibleWindow() = default;
};

}  // namespace Skin
