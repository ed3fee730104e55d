/*
 * Runs a skinned modal prompt. InitWindow adjusts the frame's styles and finds the ok, cancel,
 * text and caption controls by name, any of which may be missing. It also describes the dialog for
 * accessibility and focuses the default button. OnClick records which button closed the box, and
 * ShowMessageBox fills in the texts, runs the box modally and returns that result.
 */
#include "skin/MessageBoxWnd.h"

#include "skin/UIAccessible.h"

namespace Skin {

void CMessageBoxWnd::InitWindow() {
    // The base frame must finish first, since the named controls are looked up in the manager
    // afterwards.
    CSkinFrame::InitWindow();
    LONG style = GetWindowLongW(m_hwnd, GWL_STYLE);
    SetWindowLongW(m_hwnd, GWL_STYLE,
                   (style & ~WS_CAPTION & ~WS_MAXIMIZEBOX) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    SetWindowLongW(m_hwnd, GWL_EXSTYLE, GetWindowLongW(m_hwnd, GWL_EXSTYLE) & ~WS_EX_TOPMOST);
    m_ok = m_manager.FindControl(L"okBtn");
    m_cancel = m_manager.FindControl(L"cancelBtn");
    m_text = m_manager.FindControl(L"textLbl");
    m_caption = m_manager.FindControl(L"captionLbl");
    // The fixed prompts name neither label: their first text is the caption, the next one
    // the question.
    std::vector<CControlUI*> texts;
    for (CControlUI* c : CUIAccessible::Children(m_manager))
        if (c->AccessibleRole() == AccRole::StaticText) texts.push_back(c);
    // The caption is the label named captionLbl, otherwise the first static text.
    const CControlUI* caption = m_caption ? m_caption : texts.empty() ? nullptr : texts[0];
    const CControlUI* question = m_text;
    // The question is textLbl, otherwise the first static text that is not the caption. On a
    // prompt with two unnamed labels, the first is the caption and the second the question.
    for (size_t i = 0; !question && i < texts.size(); ++i)
        if (texts[i] != caption) question = texts[i];
    m_manager.SetAccessibleWindow(AccRole::Dialog, caption, question);
    if (CControlUI* button = m_manager.FindDefaultButton()) button->SetFocus();
}

void CMessageBoxWnd::OnClick(UINotification& msg) {
    // A button pointer found as null never matches, so a missing button cannot be mistaken for the
    // sender.
    if (m_ok && msg.pSender == m_ok) {
        Close(1);
        m_result = kOk;
    } else if (m_cancel && msg.pSender == m_cancel) {
        Close(1);
        m_result = kCancel;
    } else {
        // Every other click goes to the frame and leaves the result kOther.
        CSkinFrame::OnClick(msg);
        m_result = kOther;
    }
}

int ShowMessageBox(HWND owner, const FrameDescription& description, const wchar_t* text,
                   const wchar_t* caption) {
    CMessageBoxWnd box(description);
    // "消息框": the window's title, not shown.
    if (!box.Create(owner, L"\x6d88\x606f\x6846", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) return CMessageBoxWnd::kCancel;
    if (text && box.TextLabel()) box.TextLabel()->SetText(text);
    if (caption && box.CaptionLabel()) box.CaptionLabel()->SetText(caption);
    box.CenterWindow();
    box.ShowModal();
    // The result is read only after ShowModal returns, once OnClick has set it.
    return box.Result();
}

}  // namespace Skin
