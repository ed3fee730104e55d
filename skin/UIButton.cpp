/*
 * Gives buttons, options and check boxes their behaviour. Event turns mouse and key input into the
 * hot and pushed flags and calls Activate, which sends "click" through the host. Painting picks
 * the background, image and text colour from the state, in the order disabled, pushed, hot,
 * normal. COptionUI adds a selected state that activation flips, invalidating the control, raising
 * an accessibility state change and sending "selectchanged".
 */
#include "skin/UIButton.h"

#include "skin/ControlHost.h"
#include "skin/UIRender.h"
#include "skin/ValueSyntax.h"

namespace Skin {

CButtonUI::CButtonUI() {
    m_align = HorizontalAlign::Center;
    m_valign = VerticalAlign::Center;
}

// Names not matched here fall through to the label's attributes.
void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"normalimage") m_normalImage = value;
    else if (name == L"hotimage") m_hotImage = value;
    else if (name == L"pushedimage") m_pushedImage = value;
    else if (name == L"disabledimage") m_disabledImage = value;
    else if (name == L"hotbkcolor") m_hotBkColor = ParseColour(value);
    else if (name == L"pushedbkcolor") m_pushedBkColor = ParseColour(value);
    else if (name == L"hottextcolor") m_hotTextColor = ParseColour(value);
    else if (name == L"pushedtextcolor") m_pushedTextColor = ParseColour(value);
    else if (name == L"default") m_default = ParseBoolean(value);
    else CLabelUI::SetAttribute(name, value);
}

void CButtonUI::SetEnabled(bool enabled) {
    // Clearing both flags means a re-enabled button does not show a stale pushed or hot look, and
    // a release that arrives after re-enabling cannot activate it.
    if (!enabled) m_hot = m_pushed = false;
    CLabelUI::SetEnabled(enabled);
}

void CButtonUI::Event(const UIEventArgs& event) {
    // While disabled, every event goes to the label, so the hot and pushed flags stay cleared.
    if (!m_enabled) {
        CLabelUI::Event(event);
        return;
    }
    switch (event.type) {
    case UIEvent::MouseEnter:
        m_hot = true;
        Invalidate();
        break;
    case UIEvent::MouseLeave:
        m_hot = false;
        Invalidate();
        break;
    case UIEvent::ButtonDown:
        m_pushed = true;
        Invalidate();
        break;
    case UIEvent::ButtonUp: {
        const bool wasPushed = m_pushed;
        m_pushed = false;
        Invalidate();
        // A click needs the press to have started on this button and the release to be inside it.
        // Pressing here, moving off and releasing outside gives no click, and so does pressing
        // elsewhere and releasing here.
        if (wasPushed && PtInRect(&m_rect, event.pt)) Activate();
        break;
    }
    case UIEvent::Key:
        if (HandlesKey(event.wParam)) Activate();
        break;
    default:
        CLabelUI::Event(event);
        break;
    }
}

void CButtonUI::Activate() {
    // The enabled check repeats here because DoDefaultAction reaches Activate without going
    // through Event.
    if (m_host && m_enabled) m_host->SendNotify(this, L"click");
}

void CButtonUI::PaintBkColor(HDC dc) {
    CLabelUI::PaintBkColor(dc);
    if (!m_enabled) return;
    // Pushed takes precedence over hot, and both are painted over the label's own background.
    if (m_pushed) FillColor(dc, m_rect, m_pushedBkColor);
    else if (m_hot) FillColor(dc, m_rect, m_hotBkColor);
}

void CButtonUI::PaintStatusImage(HDC dc) {
    // A missing or unreadable state image falls back to the normal image.
    const std::wstring* image = &m_normalImage;
    if (!m_enabled) image = &m_disabledImage;
    else if (m_pushed) image = &m_pushedImage;
    else if (m_hot) image = &m_hotImage;
    // Example: a hot button with no hot image, or one whose hot image fails to draw, paints the
    // normal image.
    if (image != &m_normalImage && !image->empty() && DrawImage(dc, *image)) return;
    if (!m_normalImage.empty()) DrawImage(dc, m_normalImage);
}

std::uint32_t CButtonUI::CurrentTextColor() const {
    // A colour of 0 counts as unset, so the next state's colour, and finally the label's, is used.
    if (m_enabled && m_pushed && m_pushedTextColor != 0) return m_pushedTextColor;
    if (m_enabled && m_hot && m_hotTextColor != 0) return m_hotTextColor;
    return m_textColor;
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"selected") Selected(ParseBoolean(value), true);
    else if (name == L"selectedimage") m_selectedImage = value;
    else if (name == L"selectedtextcolor") m_selectedTextColor = ParseColour(value);
    else CButtonUI::SetAttribute(name, value);
}

void COptionUI::Activate() {
    if (!m_host || !m_enabled) return;
    // "click" is sent before the state flips, so its handler runs while the old state still holds.
    m_host->SendNotify(this, L"click");
    Selected(!m_selected, true);
}

void COptionUI::Selected(bool selected, bool notify) {
    // Setting the current state again does nothing: no repaint, no accessibility event, no
    // notification.
    if (m_selected == selected) return;
    m_selected = selected;
    Invalidate();
    NotifyAccessible(EVENT_OBJECT_STATECHANGE);
    if (notify && m_host) m_host->SendNotify(this, L"selectchanged");
}

RECT COptionUI::FocusMarkArea() const {
    RECT area = m_rect;
    // Three pixels before the text, so that the outline leaves the box image alone.
    const int boxWidth = OnScreen(m_layout.textPadding.left - 3);
    if (boxWidth > 0 && area.left + boxWidth < area.right) area.left += boxWidth;
    return area;
}

void COptionUI::PaintStatusImage(HDC dc) {
    // A selected option draws its selected image when it has one that draws; otherwise the
    // button's state images apply.
    if (m_selected && !m_selectedImage.empty() && DrawImage(dc, m_selectedImage)) return;
    CButtonUI::PaintStatusImage(dc);
}

std::uint32_t COptionUI::CurrentTextColor() const {
    // The selected text colour wins over the hot and pushed colours when it is set (not 0).
    if (m_selected && m_selectedTextColor != 0) return m_selectedTextColor;
    return CButtonUI::CurrentTextColor();
}

}  // namespace Skin
