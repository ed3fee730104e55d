/*
 * Implements the base control: attributes parsed into its layout node and drawing fields, setters
 * that tell the host what changed, accessible role and name, and a fixed painting sequence.
 * Changes reach the window only through m_host, so a control without a host just keeps its state
 * and draws no images. DoPaint clips to the control, rounded when the border is, and runs the
 * paint hooks subclasses override. It then restores the DC and paints the children outside that
 * clip.
 */
#include "skin/UIControl.h"

#include "skin/LayoutFromMarkup.h"
#include "skin/ControlHost.h"
#include "skin/DpiScale.h"
#include "skin/LanguageMarkers.h"
#include "skin/UIRender.h"
#include "skin/ValueSyntax.h"

namespace Skin {
namespace {

RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

bool IsShown(const CControlUI* control) {
    // Walks up the parent chain, so a visible control inside a hidden container is not shown. A
    // null control gives false.
    for (const CControlUI* c = control; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return control != nullptr;
}

bool IsEnabledInTree(const CControlUI* control) {
    for (const CControlUI* c = control; c; c = c->GetParent())
        if (!c->IsEnabled()) return false;
    return control != nullptr;
}

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    if (m_host) m_host->ReleaseControl(this);
}

void CControlUI::SetText(const std::wstring& text) {
    // The same text again causes no repaint and no accessibility event.
    if (m_layout.text == text) return;
    m_layout.text = text;
    // A width or height of 0 is not fixed, so new text may change the size and the layout must run
    // again. With both fixed, a repaint is enough.
    if (m_layout.fixedWidth == 0 || m_layout.fixedHeight == 0) NeedParentUpdate();
    Invalidate();
    NotifyAccessible(TextChangeEvent());
}

void CControlUI::SetVisible(bool visible) {
    if (m_layout.visible == visible) return;
    m_layout.visible = visible;
    NeedParentUpdate();
    // The host learns that the control may no longer be reachable, for example by the focus.
    if (m_host) m_host->OnReachChanged(this);
}

void CControlUI::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Invalidate();
    if (m_host) m_host->OnReachChanged(this);  // the focus leaves it, as when hidden
}

void CControlUI::SetBkImage(const std::wstring& image) {
    m_bkImage = image;
    Invalidate();
}

void CControlUI::SetFixedWidth(int width) {
    // A negative width is stored as 0.
    m_layout.fixedWidth = width < 0 ? 0 : width;
    NeedParentUpdate();
}

void CControlUI::SetFocus() {
    if (m_host) m_host->SetFocus(this);
}

void CControlUI::DoDefaultAction() {
    if (TakesFocus()) SetFocus();
}

void CControlUI::Invalidate() {
    if (m_host) m_host->Invalidate(m_rect);
}

void CControlUI::NeedParentUpdate() {
    if (m_host) m_host->NeedUpdate();
}

void CControlUI::NotifyAccessible(DWORD event) {
    if (m_host) m_host->NotifyAccessible(event, this);
}

AccRole CControlUI::AccessibleRole() const {
    const bool namedInSkin =
        m_textInSkin || !m_accName.empty() || !GetCustomAttribute(L"tooltip").empty();
    return ReportedRole(OwnRole(), m_givenRole, namedInSkin);
}

std::wstring CControlUI::AccessibleName() const {
    return Skin::AccessibleName(m_accName, ReplaceLanguageMarkers(GetText()),
                                GetCustomAttribute(L"tooltip"));
}

std::wstring CControlUI::GetCustomAttribute(const std::wstring& name) const {
    const auto it = m_custom.find(name);
    return it == m_custom.end() ? std::wstring() : it->second;
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // Runs before the layout code takes the attribute. An empty text clears the flag.
    if (name == L"text") m_textInSkin = !value.empty();
    // Layout attributes are tried first. Only names the layout code rejects fall through to the
    // drawing ones below, and any name none of them know lands in m_custom, "tooltip" for example.
    if (ApplyLayoutAttribute(m_layout, name, value)) {
        // the size, place, text or visibility
    } else if (name == L"bkcolor") {
        m_bkColor = ParseColour(value);
    } else if (name == L"bkimage") {
        m_bkImage = value;
    } else if (name == L"bordersize") {
        // One number for every side, or a rectangle with one per side.
        if (value.find(L',') == std::wstring::npos) {
            const int n = ParseInteger(value);
            // A single number applies to every side: "2" gives {2,2,2,2}.
            m_borderSize = RECT{n, n, n, n};
        } else {
            m_borderSize = ToRECT(ParseRect(value));
        }
    } else if (name == L"bordercolor") {
        m_borderColor = ParseColour(value);
    } else if (name == L"borderround") {
        const Size s = ParseSize(value);
        m_borderRound = SIZE{s.cx, s.cy};
    } else if (name == L"userdata") {
        m_userData = value;
    } else if (name == L"accname") {
        m_accName = value;
    } else if (name == L"enabled") {
        // Sets the field directly, without the repaint and host call that SetEnabled makes.
        m_enabled = ParseBoolean(value);
    } else {
        // A repeated name overwrites the earlier value.
        m_custom[name] = value;
    }
}

void CControlUI::Event(const UIEventArgs& event) {
    if (event.type == UIEvent::SetFocus && m_host) m_host->SendNotify(this, L"setfocus");
    if (event.type == UIEvent::KillFocus && m_host) m_host->SendNotify(this, L"killfocus");
    if (event.type == UIEvent::Timer && m_host)
        m_host->SendNotify(this, L"timer", event.wParam, event.lParam);
}

int CControlUI::OnScreen(int logical) const {
    // Without a host, logical pixels are used unscaled.
    return m_host ? m_host->Scale().Map(logical) : logical;
}

RECT CControlUI::Inset(const Rect& edges) const {
    const Rect by = m_host ? m_host->Scale().Map(edges) : edges;
    // For example, with m_rect.left at 10 and a scaled left edge of 6, the result's left is 16.
    return RECT{m_rect.left + by.left, m_rect.top + by.top, m_rect.right - by.right,
                m_rect.bottom - by.bottom};
}

void CControlUI::DoPaint(HDC dc, const RECT& paint) {
    RECT visible;
    // With no overlap, nothing is drawn, children included.
    if (!IntersectRect(&visible, &paint, &m_rect)) return;
    const int saved = SaveDC(dc);
    HRGN clip = nullptr;
    if (m_borderRound.cx > 0 || m_borderRound.cy > 0)
        clip = CreateRoundRectRgn(m_rect.left, m_rect.top, m_rect.right + 1, m_rect.bottom + 1,
                                  OnScreen(m_borderRound.cx), OnScreen(m_borderRound.cy));
    else
        clip = CreateRectRgnIndirect(&visible);
    // RGN_AND narrows any clip already set. The DC keeps its own copy, so the region can be
    // deleted at once.
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
    PaintBkColor(dc);
    PaintBkImage(dc);
    PaintStatusImage(dc);
    PaintText(dc);
    PaintBorder(dc);
    RestoreDC(dc, saved);
    // Children are drawn after the restore, so they are clipped only by the visible rectangle, not
    // by the parent's rounded region.
    PaintChildren(dc, visible);
}

void CControlUI::PaintBkColor(HDC dc) { FillColor(dc, m_rect, m_bkColor); }

void CControlUI::PaintBkImage(HDC dc) {
    if (!m_bkImage.empty()) DrawImage(dc, m_bkImage);
}

void CControlUI::PaintBorder(HDC dc) {
    const RECT widths = {OnScreen(m_borderSize.left), OnScreen(m_borderSize.top),
                         OnScreen(m_borderSize.right), OnScreen(m_borderSize.bottom)};
    DrawBorder(dc, m_rect, widths, m_borderColor,
               SIZE{OnScreen(m_borderRound.cx), OnScreen(m_borderRound.cy)});
}

bool CControlUI::DrawImage(HDC dc, const std::wstring& image) {
    // Drawing an image needs the host, and an empty image string draws nothing.
    if (!m_host || image.empty()) return false;
    return DrawImageString(dc, *m_host, image, m_rect);
}

}  // namespace Skin
