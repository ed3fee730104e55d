#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "skin/DpiScale.h"
#include "skin/FontElement.h"
#include "skin/ImageDecode.h"
#include "skin/LayoutMath.h"
#include "skin/AccessibleWindow.h"
#include "skin/ControlHost.h"
#include "skin/UIControl.h"

namespace Skin {

class CUIAccessible;

// The window manager of one skinned window: its control tree, fonts, images, notifiers,
// toolkit timers, focus, keyboard and mouse tracking, window attributes (size, caption area,
// round corners and the custom ones such as the shadow settings), layout and painting, and the
// window's accessible object for screen readers (UIAccessible.h). The window procedure
// (WindowImplBase::HandleMessage) hands MessageHandler what the window code's
// HandleCustomMessage and the window base itself have not answered, before DefWindowProc.
//
// Scale: the skin, the layout and the controls' attributes are in logical pixels (96 DPI). The
// manager draws at the window's DPI (WindowDpi.h), mapping with its DpiScale: the window's size,
// the caption area and round corners, the laid-out rectangles, fonts, text paddings, borders and
// images (art drawn for two times is taken above 1.25 times and resampled to the screen's size).
// Text is measured with the screen's fonts and handed to the layout in logical pixels. When the
// window moves to a monitor of another DPI (WM_DPICHANGED) it takes the new scale, rebuilds its
// fonts and images, takes the size the system suggests and lays itself out again.
//
// Keyboard: Tab and Shift+Tab move the focus over the shown, enabled controls that take input,
// in document order (FocusOrder.h); space and return act on the focused button or check box as
// a click does; return with neither a button nor the edit box focused presses the window's
// default button (markup "default"). The focused control carries a focus mark (FocusMark.h)
// once the keyboard has moved the focus, until the next mouse click.
class CUIManager : public IControlHost, public IAccessibleWindow {
public:
    CUIManager();
    virtual ~CUIManager();
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // Binds the manager to its window; the calling thread becomes a single-threaded COM
    // apartment for the manager's life, so that screen readers in other processes reach the
    // accessible object through this thread's message loop.
    void Init(HWND window);
    HWND GetPaintWindow() const override { return m_window; }

    // Logical to screen pixels for this window.
    const DpiScale& Scale() const override { return m_scale; }
    // Takes another DPI: fonts and images are made again and the tree is laid out anew (the
    // window's size is the caller's business).
    void SetDpi(int dpi);

    // Takes the tree; the root fills the client area. Returns false for none.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_root.get(); }
    CControlUI* FindControl(const std::wstring& name) const;
    // The innermost visible control under the point that takes the mouse, or null.
    CControlUI* FindControl(POINT pt) const;
    // The innermost visible control under the point, whatever it takes.
    CControlUI* FindAnyControl(POINT pt) const override;

    void AddNotifier(INotifyUI* notifier);
    void SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0) override;

    // Toolkit timers bound to a control. Each new record takes the next window timer id of
    // 1..255, from 1 again after 255; a stopped record restarts under its old id.
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapse) override;
    bool KillTimer(CControlUI* control, UINT timerId) override;
    void KillTimers(CControlUI* control);  // a control going away
    bool IsTimerRunning(CControlUI* control, UINT timerId) const;

    // Window attributes of the document's root element.
    void SetWindowAttribute(const std::wstring& name, const std::wstring& value);
    // As the document says them, in logical pixels.
    SIZE GetInitSize() const { return m_initSize; }
    RECT GetCaptionRect() const { return m_caption; }
    SIZE GetRoundCorner() const { return m_roundCorner; }
    std::wstring GetWindowCustomAttribute(const std::wstring& name) const;

    void AddFont(const FontElement& font);
    HFONT GetFont(int id) const override;
    int FontHeight(int id) const;  // on the screen
    std::uint32_t GetDefaultTextColor() const override { return m_defaultTextColor; }

    // The image of an image string's file (and mask), decoded once per window and prepared at
    // the window's scale (ScaledArtSize); null when it cannot be read or decoded.
    const UIImage* GetImage(const std::wstring& file, bool applyMask, std::uint32_t mask) override;
    std::size_t DecodedImageCount() const { return m_images.size(); }

    void SetFocus(CControlUI* control) override;
    CControlUI* GetFocus() const override { return m_focus; }
    void ReleaseControl(CControlUI* control) override;  // forget pointers to a control being deleted
    // Tab (forward) or Shift+Tab: the focus to the next tab stop; false when there is none.
    bool MoveFocus(bool forward) override;
    // Return with no button focused: presses the default button; false when there is none.
    bool PressDefaultButton();
    // A control was shown, hidden, enabled or disabled: the focus leaves a control that is no
    // longer shown and enabled (with every container above it), and screen readers hear of it.
    void OnReachChanged(CControlUI* control) override;
    // The tree in document order (a container before its children; the items of a combo box
    // are no controls of the window).
    std::vector<CControlUI*> ControlsInOrder() const override;
    // Whether focus marks show: from the first Tab until the next mouse click, in every window
    // of the process (like the system's keyboard cues).
    static bool KeyboardCues();

    // Screen readers: raises EVENT_OBJECT_* for a control (null: the window's client area).
    void NotifyAccessible(DWORD event, CControlUI* control) override;
    // What the window code says of the whole window where the skin cannot: its role and the
    // labels whose texts name and describe it (a prompt: a dialog, its caption and its
    // question); null leaves the default. Without a naming label the client area is named
    // after the accname of the page on view, or else after the window title.
    void SetAccessibleWindow(AccRole role, const CControlUI* nameLabel,
                             const CControlUI* descriptionLabel);
    AccRole AccessibleWindowRole() const override { return m_windowRole; }
    std::wstring AccessibleWindowName() const override;
    std::wstring AccessibleWindowDescription() const override;
    // The button return presses when no other button has the focus, or null.
    CControlUI* FindDefaultButton() const;
    // Carries out a child's default action once the current message is done.
    void PostDefaultAction(long childId) override;

    // Layout is done again before the next paint.
    void NeedUpdate() override;
    void Invalidate(const RECT& rect) override;
    // Lays the tree out now (also done before each paint when needed).
    void Relayout() override;
    const TextMeasure& Measure() const;

    // Handles the window's messages for the tree; true when the message is consumed.
    bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    struct TimerRecord {
        CControlUI* control;
        UINT callerId;
        UINT systemId;
        bool stopped;
    };
    class GdiMeasure;

    void Paint();
    void OnDpiChanged(int dpi, const RECT* suggested);
    HFONT CreateScaledFont(const FontElement& font) const;
    void PaintFocusMark(const RECT& painted);
    void InvalidateFocusMark();
    static void SetKeyboardCues(bool on);
    void DisconnectAccessible();
    void ApplyRoundCorner();
    bool InCaption(POINT pt) const;
    void SetHot(CControlUI* control);

    HWND m_window = nullptr;
    std::unique_ptr<CControlUI> m_root;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<TimerRecord> m_timers;
    UINT m_nextTimerId = 0;
    struct FontEntry {
        HFONT handle;
        int height;  // character height, measured once
    };
    DpiScale m_scale;
    std::map<int, FontEntry> m_fonts;
    FontEntry m_defaultFont = {nullptr, 0};
    std::vector<HFONT> m_ownedFonts;  // every font this window created
    std::vector<FontElement> m_fontElements;  // as the document gave them, to make them again
    HBITMAP m_buffer = nullptr;       // the back buffer, kept while the size stays
    void* m_bufferBits = nullptr;
    SIZE m_bufferSize = {0, 0};
    std::map<std::wstring, std::unique_ptr<UIImage>> m_images;
    std::map<std::wstring, std::wstring> m_customAttributes;
    SIZE m_initSize = {0, 0};
    RECT m_caption = {0, 0, 0, 0};
    SIZE m_roundCorner = {0, 0};
    std::uint32_t m_defaultTextColor = 0xFF000000;
    CControlUI* m_focus = nullptr;
    CControlUI* m_hot = nullptr;
    CControlUI* m_pushed = nullptr;
    bool m_tracking = false;
    bool m_needUpdate = true;
    bool m_painted = false;
    POINT m_lastMouse = {0, 0};
    std::unique_ptr<GdiMeasure> m_measure;
    bool m_comApartment = false;          // Init made this thread an apartment
    bool m_takingFocusBack = false;       // SetFocus moves the system's focus to the window
    CUIAccessible* m_accessible = nullptr;  // one reference, from the first WM_GETOBJECT on
    AccRole m_windowRole = AccRole::Client;
    const CControlUI* m_windowNameLabel = nullptr;
    const CControlUI* m_windowDescriptionLabel = nullptr;
};

}  // namespace Skin
