/*
 * Gives containers owned children that take on their parent and host, paints the visible children
 * in order, and implements a tab layout that shows one child page at a time. Choosing pages is
 * left to InitTabPages and SelectTabPage, which work on a vector of visibility flags. The layout
 * then copies those flags back onto the children.
 */
#include "skin/UIContainer.h"

#include "skin/TabPages.h"
#include "skin/ControlHost.h"

namespace Skin {

bool CContainerUI::Add(CControlUI* control) {
    if (!control) return false;
    control->SetParent(this);
    if (m_host) control->SetHost(m_host);
    m_items.emplace_back(control);
    // Unlike a combo item, a new child changes the layout, so the host is asked to update.
    NeedParentUpdate();
    return true;
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

void CContainerUI::SetHost(IControlHost* host) {
    CControlUI::SetHost(host);
    for (const auto& item : m_items) item->SetHost(host);
}

void CContainerUI::PaintChildren(HDC dc, const RECT& paint) {
    // Children are drawn in m_items order, so later ones paint over earlier ones. Hidden children
    // are skipped.
    for (const auto& item : m_items)
        if (item->IsVisible()) item->DoPaint(dc, paint);
}

std::vector<bool> CTabLayoutUI::PageVisibility() const {
    std::vector<bool> visible;
    // Flag i belongs to child i, the order the tab functions rely on.
    for (const auto& item : m_items) visible.push_back(item->IsVisible());
    return visible;
}

void CTabLayoutUI::InitPages() {
    std::vector<bool> visible = PageVisibility();
    m_curSel = InitTabPages(visible);
    // Writes the node directly rather than calling SetVisible, so no layout request or reach
    // change reaches the host.
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->Layout().visible = visible[i];
}

bool CTabLayoutUI::SelectItem(int index) {
    std::vector<bool> visible = PageVisibility();
    // The old index is kept before SelectTabPage runs, for the notification's lParam.
    const int old = m_curSel;
    switch (SelectTabPage(visible, m_curSel, index)) {
        case PageSelection::OutOfRange: return false;
        case PageSelection::AlreadyCurrent: return true;
        case PageSelection::Changed: break;
    }
    // SetVisible acts only on children whose flag actually changed.
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->SetVisible(visible[i]);
    NeedParentUpdate();
    if (m_host) {
        m_host->Relayout();
        m_host->SendNotify(this, L"tabselect", static_cast<WPARAM>(index),
                              static_cast<LPARAM>(old));
        // The client area is named after the page on view.
        m_host->NotifyAccessible(EVENT_OBJECT_NAMECHANGE, nullptr);
    }
    return true;
}

}  // namespace Skin
