/*
 * Builds the progress bar on the label. Attributes fill a ProgressRange. SetValue clamps a new
 * value into that range, repaints and tells screen readers. Painting draws the fore image over
 * only the filled share of the control's rectangle. The range is normalised at each paint,
 * whatever the attributes and SetValue calls left in it.
 */
#include "skin/UIProgress.h"

#include "skin/AccessibleRules.h"
#include "skin/DpiScale.h"
#include "skin/ImageString.h"
#include "skin/ControlHost.h"
#include "skin/UIRender.h"
#include "skin/ValueSyntax.h"

namespace Skin {

CProgressUI::CProgressUI() {
    // The bar's text starts centred, unlike a plain label.
    m_align = HorizontalAlign::Center;
}

void CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // Min, max and value are stored as the document gives them; nothing is clamped here, only by
    // NormalisedProgress at the next paint.
    if (name == L"foreimage") m_foreImage = value;
    else if (name == L"min") m_range.minimum = ParseInteger(value);
    else if (name == L"max") m_range.maximum = ParseInteger(value);
    else if (name == L"value") m_range.value = ParseInteger(value);
    else CLabelUI::SetAttribute(name, value);
}

void CProgressUI::SetValue(int value) {
    const int clamped = ClampedProgressValue(m_range, value);
    // An unchanged value neither repaints nor raises a value-change event for screen readers.
    if (clamped == m_range.value) return;
    m_range.value = clamped;
    Invalidate();
    NotifyAccessible(EVENT_OBJECT_VALUECHANGE);
}

std::wstring CProgressUI::AccessibleValue() const {
    return ProgressValueText(m_range.value, m_range.minimum, m_range.maximum);
}

void CProgressUI::SetForeImage(const std::wstring& image) {
    m_foreImage = image;
    Invalidate();
}

void CProgressUI::PaintStatusImage(HDC dc) {
    // The normalised range is written back, so GetValue after a paint returns the value that was
    // drawn.
    m_range = NormalisedProgress(m_range);
    if (m_foreImage.empty() || !m_host) return;
    const Rect fill = ProgressFillRect(m_range, m_rect.right - m_rect.left,
                                       m_rect.bottom - m_rect.top);
    // A fill with no width draws nothing.
    if (fill.right <= fill.left) return;
    // The fill keeps its corner and other settings; only its destination is the filled part
    // (worked out on the screen's pixels).
    ImageString image = MapImageString(ParseImageString(m_foreImage), m_host->Scale());
    image.dest = fill;
    // The control's rectangle also serves as the clip when the device context reports none.
    DrawMappedImage(dc, *m_host, image, m_rect);
}

}  // namespace Skin
