#pragma once
#include <cstdint>

#include "skin/UILabel.h"

namespace Skin {

// A clickable label with state images and colours. Pushed while the left button is held down
// on it; activated ("click") when the button is released over it, or by space or return while
// it has the focus.
class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    ControlClass Class() const override { return ControlClass::Button; }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    bool WantsMouse() const override { return true; }
    void Event(const UIEventArgs& event) override;
    void SetEnabled(bool enabled) override;
    virtual void Activate();
    void DoDefaultAction() override { Activate(); }
    bool DragsWindow() const override { return false; }
    bool TakesFocus() const override { return true; }
    bool HandlesKey(WPARAM key) const override { return key == VK_SPACE || key == VK_RETURN; }
    bool IsDefaultButton() const override { return m_default; }

    bool IsHot() const { return m_hot; }
    bool IsPushed() const { return m_pushed; }

protected:
    AccRole OwnRole() const override { return AccRole::PushButton; }
    void PaintBkColor(HDC dc) override;
    void PaintStatusImage(HDC dc) override;
    std::uint32_t CurrentTextColor() const override;

    bool m_hot = false;
    bool m_pushed = false;
    bool m_default = false;  // "default": the window's button for the return key
    std::wstring m_normalImage, m_hotImage, m_pushedImage, m_disabledImage;
    std::uint32_t m_hotBkColor = 0, m_pushedBkColor = 0;
    std::uint32_t m_hotTextColor = 0, m_pushedTextColor = 0;
};

// A two-state button: activation sends "click", flips the state, sends "selectchanged".
class COptionUI : public CButtonUI {
public:
    ControlClass Class() const override { return ControlClass::Option; }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void Activate() override;
    bool IsSelected() const { return m_selected; }
    // Sets the state; "selectchanged" is sent when it changes and notify is true.
    void Selected(bool selected, bool notify = true);
    bool IsChecked() const override { return m_selected; }
    // The mark surrounds the text beside the box image (the text padding's left part holds the
    // box), or the whole control when the text has no padding.
    RECT FocusMarkArea() const override;

protected:
    AccRole OwnRole() const override { return AccRole::RadioButton; }
    void PaintStatusImage(HDC dc) override;
    std::uint32_t CurrentTextColor() const override;

    bool m_selected = false;
    std::wstring m_selectedImage;
    std::uint32_t m_selectedTextColor = 0;
};

class CCheckBoxUI : public COptionUI {
public:
    ControlClass Class() const override { return ControlClass::CheckBox; }
    // Drags the window when it lies in the caption area, unlike an option (no skin puts one
    // there).
    bool DragsWindow() const override { return true; }

protected:
    AccRole OwnRole() const override { return AccRole::CheckBox; }
};

}  // namespace Skin
