#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/AccessibleRules.h"
#include "skin/ControlClasses.h"
#include "skin/LayoutNode.h"

namespace Skin {

class CControlUI;
class IControlHost;

// One notification of the window's controls, delivered synchronously to the window's
// notifiers ("click" also to OnClick).
struct UINotification {
    std::wstring sType;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;  // milliseconds since the system started
    POINT ptMouse = {0, 0};  // last mouse position, client coordinates
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(UINotification& msg) = 0;
};

// What a control sees of the mouse and keyboard, translated by its window's manager.
enum class UIEvent { MouseEnter, MouseLeave, ButtonDown, ButtonUp, Key, SetFocus, KillFocus, Timer };
struct UIEventArgs {
    UIEvent type;
    POINT pt = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The base of every control: name, text, size attributes (kept as its layout node),
// background colour and image, border, visibility, enabled state, user data and the
// attributes no class knows. Draws background colour, background image, state image, text
// and border, in that order.
class CControlUI;

// Whether the control and every container above it are visible, or enabled (false for none).
bool IsShown(const CControlUI* control);
bool IsEnabledInTree(const CControlUI* control);

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The class decides the element name, the layout kind and the size rule (ControlClasses.h).
    virtual ControlClass Class() const { return ControlClass::Control; }
    const wchar_t* GetClass() const { return ControlClassOf(Class()).element; }
    LayoutKind Kind() const { return ControlClassOf(Class()).kind; }
    SizeRule Rule() const { return ControlClassOf(Class()).rule; }

    const std::wstring& GetName() const { return m_layout.name; }
    void SetName(const std::wstring& name) { m_layout.name = name; }
    virtual std::wstring GetText() const { return m_layout.text; }
    virtual void SetText(const std::wstring& text);
    bool IsVisible() const { return m_layout.visible; }
    virtual void SetVisible(bool visible);
    bool IsEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    const std::wstring& GetBkImage() const { return m_bkImage; }
    void SetBkImage(const std::wstring& image);
    void SetFixedWidth(int width);
    void SetFocus();
    void Invalidate();
    const std::wstring& GetUserData() const { return m_userData; }
    // The value of an attribute that no class knew, or empty.
    std::wstring GetCustomAttribute(const std::wstring& name) const;

    // One attribute of the control's element; unknown ones are kept as custom attributes.
    virtual void SetAttribute(const std::wstring& name, const std::wstring& value);

    CControlUI* GetParent() const { return m_parent; }
    void SetParent(CControlUI* parent) { m_parent = parent; }
    // The window it lives in, once the tree is attached to one.
    IControlHost* GetHost() const { return m_host; }
    virtual void SetHost(IControlHost* host) { m_host = host; }

    const RECT& GetPos() const { return m_rect; }
    virtual void SetPos(const RECT& rect) { m_rect = rect; }
    const LayoutNode& Layout() const { return m_layout; }
    LayoutNode& Layout() { return m_layout; }

    // Children (containers only).
    virtual int GetCount() const { return 0; }
    virtual CControlUI* GetItemAt(int) const { return nullptr; }

    // Called once the control's window has its tree (the sequence controls start here).
    virtual void DoInit() {}
    // The page on view of a tab layout (for the others, as their layout node has it: none).
    virtual int CurrentPage() const { return m_layout.currentPage; }
    // Whether, lying in the window's caption area, it is part of what drags the window
    // (pictures and texts are; buttons, options and combo boxes take the click themselves).
    virtual bool DragsWindow() const { return true; }
    // A notification (WM_COMMAND code) of a native child window the control made and keeps
    // itself in the user data of.
    virtual void OnNativeCommand(WORD code) {}

    // Whether the control takes the mouse at all (plain controls and labels do not).
    virtual bool WantsMouse() const { return false; }
    virtual void Event(const UIEventArgs& event);

    // What the control tells the keyboard and screen readers about itself.
    // Tab stops at it (buttons, options, check boxes, edits, combo boxes).
    virtual bool TakesFocus() const { return false; }
    // Keys it acts on itself while it has the focus (a button: space and return); the window
    // acts on the others (return presses the default button).
    virtual bool HandlesKey(WPARAM key) const { return false; }
    // Takes the return key for the window when no other button has the focus ("default").
    virtual bool IsDefaultButton() const { return false; }
    // What return on the default button or a screen reader's default action does: a button is
    // pressed, another control that takes the focus takes it.
    virtual void DoDefaultAction();
    // The role it reports: the window code's word (SetAccessibleRole), else its own, none for
    // a label the skin gave no text, accname or tooltip (AccessibleRules.h). Its text later
    // does not count, so that it stays a child, or none, whatever it shows.
    AccRole AccessibleRole() const;
    void SetAccessibleRole(AccRole role) { m_givenRole = role; }
    // Its name: the skin's accname, else its text, else its tooltip.
    virtual std::wstring AccessibleName() const;
    // Its value: a progress bar's "35%", an edit box's text; empty for the others.
    virtual std::wstring AccessibleValue() const { return std::wstring(); }
    virtual bool IsChecked() const { return false; }
    const std::wstring& GetAccName() const { return m_accName; }
    // The part of the control the focus mark surrounds, and whether it shows one at all (an
    // edit box shows its caret instead).
    virtual RECT FocusMarkArea() const { return m_rect; }
    virtual bool ShowsFocusMark() const { return TakesFocus(); }

    void DoPaint(HDC dc, const RECT& paint);

protected:
    virtual void PaintBkColor(HDC dc);
    virtual void PaintBkImage(HDC dc);
    virtual void PaintStatusImage(HDC dc) {}
    virtual void PaintText(HDC dc) {}
    virtual void PaintBorder(HDC dc);
    virtual void PaintChildren(HDC dc, const RECT& paint) {}
    // Logical pixels of the control's attributes on the screen (DpiScale.h): a length, and the
    // control's rectangle less edge widths such as the text padding.
    int OnScreen(int logical) const;
    RECT Inset(const Rect& edges) const;
    // Draws an image string over the control; false when the image could not be drawn.
    bool DrawImage(HDC dc, const std::wstring& image);
    void NeedParentUpdate();
    // Tells screen readers that something of this control changed (EVENT_OBJECT_*).
    void NotifyAccessible(DWORD event);
    // What a change of the text is to a screen reader: the name for most controls.
    virtual DWORD TextChangeEvent() const { return EVENT_OBJECT_NAMECHANGE; }
    virtual AccRole OwnRole() const { return AccRole::None; }

    LayoutNode m_layout;  // size attributes, visibility, text; children stay empty here
    RECT m_rect = {0, 0, 0, 0};
    IControlHost* m_host = nullptr;
    CControlUI* m_parent = nullptr;
    bool m_enabled = true;
    std::uint32_t m_bkColor = 0;
    std::wstring m_bkImage;
    RECT m_borderSize = {0, 0, 0, 0};
    std::uint32_t m_borderColor = 0;
    SIZE m_borderRound = {0, 0};
    std::wstring m_userData;
    std::wstring m_accName;
    bool m_textInSkin = false;  // the skin's element gave it a text
    AccRole m_givenRole = AccRole::None;
    std::map<std::wstring, std::wstring> m_custom;
};

}  // namespace Skin
