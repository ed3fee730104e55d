/*
 * The frame player behind the sequence label and button. Attributes set the file pattern, the
 * frame count, the span and the looping. Init (on autostart) or Start arm toolkit timer kTimerId
 * with the span as its elapse. Each Tick asks NextSequenceStep for the next frame and sets that
 * frame's file as the control's background image, or kills the timer when the step says stop.
 */
#include "skin/UISequence.h"

#include "skin/ControlHost.h"
#include "skin/ValueSyntax.h"

namespace Skin {
namespace {

// Every attribute name except sequencebkimage matches without regard to case.
bool Is(const std::wstring& name, const wchar_t* known) { return _wcsicmp(name.c_str(), known) == 0; }

}  // namespace

bool SequencePlayer::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // Exactly "false" switches these off; any other value on.
    const bool on = value != L"false";
    if (name == L"sequencebkimage") pattern = value;
    else if (Is(name, L"sequencecount")) m_state.count = static_cast<std::uint32_t>(ParseInteger(value));
    else if (Is(name, L"sequencespan")) m_span = ParseInteger(value);
    else if (Is(name, L"sequenceloop")) m_state.loop = on;
    else if (Is(name, L"autostart")) autostart = on;
    else if (Is(name, L"sequenceround")) m_state.round = on;
    else return false;
    return true;
}

void SequencePlayer::Init(CControlUI& control) {
    // A control without a host gets no timer, so nothing starts.
    if (autostart && control.GetHost())
        control.GetHost()->SetTimer(&control, kTimerId, static_cast<UINT>(m_span));
}

void SequencePlayer::Start(CControlUI& control) {
    m_state.frame = 0;
    if (control.GetHost())
        control.GetHost()->SetTimer(&control, kTimerId, static_cast<UINT>(m_span));
}

void SequencePlayer::Tick(CControlUI& control) {
    // Without a pattern the timer keeps running, but no frame is shown.
    if (pattern.empty()) return;
    const SequenceStep step = NextSequenceStep(m_state);
    if (step.stop) {
        Stop(control);
        return;
    }
    control.SetBkImage(FormatFramePattern(pattern, step.shown));
}

void SequencePlayer::Stop(CControlUI& control) {
    if (control.GetHost()) control.GetHost()->KillTimer(&control, kTimerId);
}

void CSequenceLabelUI::SetVisible(bool visible) {
    // Only hiding stops the animation; showing the control again does not restart it,
    // StartSequence does.
    if (!visible) m_player.Stop(*this);
    CLabelUI::SetVisible(visible);
}

}  // namespace Skin
