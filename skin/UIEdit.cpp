#include "skin/UIEdit.h"

#include "skin/ControlHost.h"
#include "skin/UIRender.h"

namespace Skin {
namespace {

const wchar_t kOriginalProc[] = L"SkinEditProc";

// The box keeps its control in its user data as a CControlUI, as the window expects of a native
// child (CControlUI::OnNativeCommand).
CEditUI* OwnerOf(HWND edit) {
    return static_cast<CEditUI*>(
        reinterpret_cast<CControlUI*>(GetWindowLongPtrW(edit, GWLP_USERDATA)));
}

// The native box reports the return key and the loss of the focus to its control, and hands
// Tab and Shift+Tab to the window.
LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetPropW(edit, kOriginalProc));
    CEditUI* owner = OwnerOf(edit);
    if (owner) {
        if (message == WM_CHAR && wParam == VK_RETURN) {
            owner->OnEditReturn();
            return 0;
        }
        if (message == WM_KEYDOWN && wParam == VK_TAB) {
            if (IControlHost* host = owner->GetHost())
                host->MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
            return 0;
        }
        if (message == WM_CHAR && wParam == VK_TAB) return 0;
        if (message == WM_KILLFOCUS) {
            const LRESULT result = CallWindowProcW(original, edit, message, wParam, lParam);
            owner->CloseEdit();  // the box is destroyed after this message
            return result;
        }
    }
    return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

CEditUI::CEditUI() = default;

CEditUI::~CEditUI() {
    if (m_edit) {
        SetWindowLongPtrW(m_edit, GWLP_USERDATA, 0);
        DestroyWindow(m_edit);
    }
}

RECT CEditUI::TextRect() const { return Inset(m_layout.textPadding); }

void CEditUI::Event(const UIEventArgs& event) {
    if (event.type == UIEvent::ButtonDown && m_enabled) {
        OpenEdit();
        return;
    }
    CLabelUI::Event(event);
    // Reached with the keyboard (or given the focus by the window): the box opens for typing.
    if (event.type == UIEvent::SetFocus && m_enabled) OpenEdit();
    if (event.type == UIEvent::Key && event.wParam == VK_RETURN) OnEditReturn();
}

std::wstring CEditUI::AccessibleName() const {
    return Skin::AccessibleName(m_accName, std::wstring(), GetCustomAttribute(L"tooltip"));
}

std::wstring CEditUI::GetText() const {
    if (!m_edit) return m_layout.text;
    const int length = GetWindowTextLengthW(m_edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(m_edit, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void CEditUI::SetText(const std::wstring& text) {
    const std::wstring limited = text.size() > kMaxChars ? text.substr(0, kMaxChars) : text;
    CLabelUI::SetText(limited);
    if (m_edit) {
        m_updating = true;
        SetWindowTextW(m_edit, limited.c_str());
        m_updating = false;
    }
}

void CEditUI::SetPos(const RECT& rect) {
    CLabelUI::SetPos(rect);
    if (m_edit) {
        const RECT r = TextRect();
        MoveWindow(m_edit, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        // The window's fonts are made again when its scale changes.
        const HFONT font = m_host ? m_host->GetFont(m_layout.font) : nullptr;
        if (font && reinterpret_cast<HFONT>(SendMessageW(m_edit, WM_GETFONT, 0, 0)) != font)
            SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);  // the focus leaves it, which closes the box
    if (!enabled) CloseEdit();      // and should the box be open without the focus
}

void CEditUI::OpenEdit() {
    if (!m_host || !m_host->GetPaintWindow()) return;
    if (!m_edit) {
        const RECT r = TextRect();
        m_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL | ES_LEFT, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top,
                                 m_host->GetPaintWindow(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (!m_edit) return;
        SetWindowLongPtrW(m_edit, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(static_cast<CControlUI*>(this)));
        SetPropW(m_edit, kOriginalProc,
                 reinterpret_cast<HANDLE>(SetWindowLongPtrW(
                     m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc))));
        SendMessageW(m_edit, WM_SETFONT,
                     reinterpret_cast<WPARAM>(m_host->GetFont(m_layout.font)), FALSE);
        SendMessageW(m_edit, EM_LIMITTEXT, kMaxChars, 0);
        m_updating = true;
        SetWindowTextW(m_edit, m_layout.text.c_str());
        m_updating = false;
        SendMessageW(m_edit, EM_SETSEL, 0, -1);
    }
    ShowWindow(m_edit, SW_SHOW);
    ::SetFocus(m_edit);
}

void CEditUI::OnNativeCommand(WORD code) {
    if (code == EN_CHANGE) OnEditChanged();
}

void CEditUI::OnEditChanged() {
    if (m_updating || !m_edit) return;
    m_layout.text = GetText();
    NotifyAccessible(EVENT_OBJECT_VALUECHANGE);
    if (m_host) m_host->SendNotify(this, L"textchanged");
}

void CEditUI::OnEditReturn() {
    if (m_host) m_host->SendNotify(this, L"return");
}

void CEditUI::CloseEdit() {
    if (!m_edit) return;
    m_layout.text = GetText();
    HWND edit = m_edit;
    m_edit = nullptr;
    SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
    ShowWindow(edit, SW_HIDE);
    PostMessageW(edit, WM_CLOSE, 0, 0);  // not destroyed inside its own focus message
    Invalidate();
}

void CEditUI::PaintText(HDC dc) {
    if (m_edit) return;  // the native box shows the text while it is open
    CLabelUI::PaintText(dc);
}

}  // namespace Skin
