#pragma once
#include <vector>

// The keyboard focus over a window's controls, told from what each control says of itself:
// the entries stand for the controls of one window in document order (depth first, a
// container before its children).
namespace Skin {

struct FocusEntry {
    bool shown = true;         // the control and every container above it are visible
    bool enabled = true;
    bool takesFocus = false;   // buttons, options, check boxes, the edit box, combo boxes
    bool isDefault = false;    // a default button: takes the return key (markup "default")
};

// A control that Tab and Shift+Tab stop at: shown, enabled and taking the focus.
bool IsTabStop(const FocusEntry& entry);

// The tab stop after `current` (forward) or before it (backward), wrapping around at the
// ends; from -1 (nothing focused) forward starts at the first stop and backward at the last.
// A current entry that is no tab stop itself (hidden or disabled meanwhile) counts from its
// place. -1 when the window has no tab stop.
int NextTabStop(const std::vector<FocusEntry>& entries, int current, bool forward);

// The button that takes the return key when no other button has the focus: the first shown
// and enabled default button in document order; -1 when there is none (for example while the
// page's default button is disabled).
int DefaultButton(const std::vector<FocusEntry>& entries);

}  // namespace Skin
