/*
 * Picks the control that Tab, Shift+Tab and the return key reach, from the flags each control
 * reports, walking entries in document order and wrapping at the ends.
 */
#include "skin/FocusOrder.h"

#include <cstddef>

namespace Skin {

bool IsTabStop(const FocusEntry& entry) { return entry.shown && entry.enabled && entry.takesFocus; }

int NextTabStop(const std::vector<FocusEntry>& entries, int current, bool forward) {
    const int count = static_cast<int>(entries.size());
    if (count == 0) return -1;
    if (current < -1 || current >= count) current = -1;
    // From nothing: forward starts before the first entry, backward after the last.
    int at = current < 0 ? (forward ? -1 : count) : current;
    // count steps visit every other entry once and the current one last. With three entries and
    // current 1 going forward, the order is 2, 0, 1, so a lone focused tab stop returns itself.
    for (int step = 0; step < count; ++step) {
        at = forward ? at + 1 : at - 1;
        if (at >= count) at = 0;
        if (at < 0) at = count - 1;
        if (IsTabStop(entries[static_cast<std::size_t>(at)])) return at;
    }
    return -1;
}

int DefaultButton(const std::vector<FocusEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FocusEntry& e = entries[i];
        if (e.isDefault && e.shown && e.enabled) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Skin
