/*
 * Parses a label's alignment and text colour attributes and draws its text with GDI inside the
 * control's padded rectangle. PaintText asks the overridable CurrentTextColor for a colour and
 * hands it to DrawText. DrawText takes its font from the host, draws with a transparent
 * background, and restores the device context's font afterwards. Wrapped text is measured first
 * and placed as a block, while one-line text relies on DrawTextW's own alignment flags.
 */
#include "skin/UILabel.h"

#include "skin/ControlHost.h"
#include "skin/LanguageMarkers.h"
#include "skin/UIRender.h"
#include "skin/ValueSyntax.h"

namespace Skin {

CLabelUI::CLabelUI() = default;

// Attributes other than align, valign and textcolor go on to the base control, so a label also
// accepts every plain control attribute.
void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"align") m_align = ReadAlign(value, m_align);
    else if (name == L"valign") m_valign = ReadVerticalAlign(value, m_valign);
    else if (name == L"textcolor") m_textColor = ParseColour(value);
    else CControlUI::SetAttribute(name, value);
}

std::uint32_t CLabelUI::CurrentTextColor() const { return m_textColor; }

void CLabelUI::PaintText(HDC dc) { DrawText(dc, CurrentTextColor()); }

void CLabelUI::DrawText(HDC dc, std::uint32_t color) { DrawText(dc, color, m_layout.text); }

void CLabelUI::DrawText(HDC dc, std::uint32_t color, const std::wstring& shown) {
    if (shown.empty() || !m_host) return;
    // A stored colour of 0 counts as unset, so the host's default text colour is used; an explicit
    // value of 0 therefore also ends up as the default.
    if (color == 0) color = m_host->GetDefaultTextColor();
    RECT r = Inset(m_layout.textPadding);
    UINT format = DT_NOPREFIX;
    switch (m_align) {
    case HorizontalAlign::Left: format |= DT_LEFT; break;
    case HorizontalAlign::Center: format |= DT_CENTER; break;
    case HorizontalAlign::Right: format |= DT_RIGHT; break;
    }
    // Markers are replaced before measuring and drawing, so the measured block matches the drawn
    // text.
    const std::wstring text = ReplaceLanguageMarkers(shown);
    HFONT old = static_cast<HFONT>(SelectObject(dc, m_host->GetFont(m_layout.font)));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(color));
    if (m_layout.multiline) {
        // Wrapped text is placed as a block inside the text rectangle.
        RECT measure = r;
        ::DrawTextW(dc, text.c_str(), -1, &measure, format | DT_WORDBREAK | DT_CALCRECT);
        // The block's height decides its offset. For example, a 100-pixel-high rectangle with a
        // 40-pixel block centred moves the top down by 30.
        const int height = measure.bottom - measure.top;
        if (m_valign == VerticalAlign::Center) r.top += (r.bottom - r.top - height) / 2;
        else if (m_valign == VerticalAlign::Bottom) r.top = r.bottom - height;
        ::DrawTextW(dc, text.c_str(), -1, &r, format | DT_WORDBREAK);
    } else {
        format |= DT_SINGLELINE;  // clipped at the text rectangle
        switch (m_valign) {
        case VerticalAlign::Top: format |= DT_TOP; break;
        case VerticalAlign::Center: format |= DT_VCENTER; break;
        case VerticalAlign::Bottom: format |= DT_BOTTOM; break;
        }
        ::DrawTextW(dc, text.c_str(), -1, &r, format);
    }
    // The previous font goes back so the caller's device context is left as it was found.
    SelectObject(dc, old);
}

}  // namespace Skin
