#pragma once
#include "skin/UILabel.h"

namespace Skin {

// Draws like a label; a click opens a native single-line edit box (at most 255 characters)
// over the text area. Typing sends "textchanged", the return key "return"; the box closes when
// it loses the focus and its text becomes the control's.
class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;
    ControlClass Class() const override { return ControlClass::Edit; }
    bool WantsMouse() const override { return true; }
    void Event(const UIEventArgs& event) override;
    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;
    void SetPos(const RECT& rect) override;
    // Disabled, it loses the focus and its native box closes.
    void SetEnabled(bool enabled) override;
    bool TakesFocus() const override { return true; }
    // Return is the box's own ("return"), also while its native box is closed: it never
    // presses the window's default button, so that a typed folder is not taken for a start.
    bool HandlesKey(WPARAM key) const override { return key == VK_RETURN; }
    bool ShowsFocusMark() const override { return false; }  // the caret shows the focus
    // Its text is its value; its name is the skin's accname or the label before it.
    std::wstring AccessibleName() const override;
    std::wstring AccessibleValue() const override { return GetText(); }
    HWND EditWindow() const { return m_edit; }
    static const int kMaxChars = 255;

    void OnEditChanged();
    void OnNativeCommand(WORD code) override;
    void OnEditReturn();
    void CloseEdit();

protected:
    AccRole OwnRole() const override { return AccRole::EditableText; }
    DWORD TextChangeEvent() const override { return EVENT_OBJECT_VALUECHANGE; }
    void PaintText(HDC dc) override;

private:
    void OpenEdit();
    RECT TextRect() const;

    HWND m_edit = nullptr;
    bool m_updating = false;
};

}  // namespace Skin
