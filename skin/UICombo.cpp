/*
 * Keeps a combo box's items as owned child controls plus a current index, which stays -1 until an
 * item is chosen. Arrow keys and activation both change the selection through SelectItem, which
 * repaints, tells screen readers and, when asked, sends "itemselect". Activation shows the items
 * as a native popup menu placed against the box's screen rectangle, then maps the chosen command
 * id back to an item index. Activation does nothing until a host is set, because the menu's owner
 * window comes from it.
 */
#include "skin/UICombo.h"

#include "skin/ControlHost.h"
#include "skin/LanguageMarkers.h"

namespace Skin {
namespace {

// A menu item's text: "&" would underline the next character.
std::wstring MenuText(const std::wstring& text) {
    // Each "&" is doubled, so "A&B" becomes "A&&B" and the menu shows "A&B" instead of underlining
    // B.
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'&') out += L'&';
        out += c;
    }
    return out;
}

}  // namespace

bool CComboUI::Add(CControlUI* control) {
    // A null control is refused and nothing is owned.
    if (!control) return false;
    control->SetParent(this);
    if (m_host) control->SetHost(m_host);
    // The combo now owns the item. Unlike CContainerUI::Add, no layout is requested, since items
    // are never laid out.
    m_items.emplace_back(control);
    return true;
}

CControlUI* CComboUI::GetItemAt(int index) const {
    // The negative check also covers m_curSel's -1, so callers with no selection get null.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

void CComboUI::SetHost(IControlHost* host) {
    CButtonUI::SetHost(host);
    for (const auto& item : m_items) item->SetHost(host);
}

std::wstring CComboUI::GetItemText(int index) const {
    const CControlUI* item = GetItemAt(index);
    return item ? item->GetText() : std::wstring();
}

// With no selection, m_curSel is -1 and this returns an empty string.
std::wstring CComboUI::GetText() const { return GetItemText(m_curSel); }

bool CComboUI::SelectItem(int index, bool takeFocus, bool notify) {
    if (index < 0 || index >= GetCount()) return false;
    // The focus is taken even when the index is already current.
    if (takeFocus) SetFocus();
    if (index == m_curSel) return true;
    const int old = m_curSel;
    m_curSel = index;
    Invalidate();
    NotifyAccessible(EVENT_OBJECT_VALUECHANGE);
    if (notify && m_host)
        m_host->SendNotify(this, L"itemselect", static_cast<WPARAM>(index),
                              static_cast<LPARAM>(old));
    return true;
}

std::wstring CComboUI::AccessibleName() const {
    return Skin::AccessibleName(m_accName, std::wstring(), GetCustomAttribute(L"tooltip"));
}

std::wstring CComboUI::AccessibleValue() const { return ReplaceLanguageMarkers(GetText()); }

void CComboUI::Event(const UIEventArgs& event) {
    const bool arrow = event.wParam == VK_UP || event.wParam == VK_DOWN;
    if (m_enabled && event.type == UIEvent::Key && arrow) {
        // At either end, next falls outside the range (-1, or GetCount()), and SelectItem rejects
        // it. For example, up on item 0 gives -1 and nothing changes.
        const int next = m_curSel + (event.wParam == VK_UP ? -1 : 1);
        if (m_curSel >= 0) SelectItem(next);
        else if (GetCount() > 0) SelectItem(0);
        return;
    }
    // A disabled box, and every other event, gets the button's handling.
    CButtonUI::Event(event);
}

void CComboUI::Activate() {
    if (!m_host || !m_enabled || m_items.empty()) return;
    const int picked = TrackDropDown();
    // Picking the current item again only takes the focus.
    if (picked >= 0) SelectItem(picked, true, true);
}

int CComboUI::TrackDropDown() {
    HWND window = m_host->GetPaintWindow();
    if (!window) return -1;
    HMENU menu = CreatePopupMenu();
    if (!menu) return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        UINT flags = MF_STRING;
        if (static_cast<int>(i) == m_curSel) flags |= MF_CHECKED;
        if (!m_items[i]->IsEnabled()) flags |= MF_GRAYED;
        const std::wstring text = MenuText(ReplaceLanguageMarkers(m_items[i]->GetText()));
        // Ids are index+1 because TPM_RETURNCMD returns 0 when the menu is dismissed, so item 0
        // gets id 1.
        AppendMenuW(menu, flags, static_cast<UINT_PTR>(i + 1), text.c_str());
    }
    // Under the box, or above it where the screen ends below.
    POINT corners[2] = {{m_rect.left, m_rect.top}, {m_rect.right, m_rect.bottom}};
    // Converts the box's client corners to screen coordinates, which the menu expects.
    MapWindowPoints(window, nullptr, corners, 2);
    // The box's rectangle is the area the menu must not cover.
    TPMPARAMS around = {sizeof around, {corners[0].x, corners[0].y, corners[1].x, corners[1].y}};
    // A popup menu of a window that is not in the foreground would not close on clicks
    // elsewhere; the posted message ends the menu's loop cleanly afterwards.
    SetForegroundWindow(window);
    const UINT picked = static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_RETURNCMD | TPM_NONOTIFY |
                  TPM_LEFTBUTTON,
        corners[0].x, corners[1].y, window, &around));
    PostMessageW(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    // A returned id of 3 gives index 2. A 0 from dismissal, or any id past the items, gives -1.
    return picked >= 1 && picked <= m_items.size() ? static_cast<int>(picked - 1) : -1;
}

void CComboUI::PaintText(HDC dc) {
    // Nothing is drawn while no item is selected.
    if (m_curSel < 0) return;
    DrawText(dc, CurrentTextColor(), GetItemText(m_curSel));
}

}  // namespace Skin
