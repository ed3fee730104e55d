/*
 * Pure rules for what controls report to a screen reader. Each function depends only on its
 * arguments, so roles, states, names and values can be decided without live controls.
 * NameEditsFromTheirLabels alone works over a whole child list, because an edit's name depends on
 * the child before it.
 */
#include "skin/AccessibleRules.h"

#include "skin/ProgressFill.h"

namespace Skin {

AccRole ReportedRole(AccRole own, AccRole given, bool namedInSkin) {
    // A given role wins even over None from own. Otherwise own StaticText that is not named in the
    // skin gives None, and named static text stays StaticText.
    if (given != AccRole::None) return given;
    if (own == AccRole::StaticText && !namedInSkin) return AccRole::None;
    return own;
}

std::uint32_t AccStateOf(const AccFacts& f) {
    std::uint32_t state = 0;
    // Static text whose name is empty now turns invisible while keeping its role, so the child ids
    // stay put.
    if (!f.shown || (f.role == AccRole::StaticText && !f.named)) state |= kAccInvisible;
    // Focusable needs the control to be shown and enabled as well as taking focus.
    if (f.takesFocus && f.shown && f.enabled) state |= kAccFocusable;
    if (f.focused && f.shown) state |= kAccFocused;
    if (!f.enabled) state |= kAccUnavailable;
    if (f.checked && (f.role == AccRole::CheckBox || f.role == AccRole::RadioButton))
        state |= kAccChecked;
    if (f.isDefault && f.role == AccRole::PushButton) state |= kAccDefault;
    if (f.role == AccRole::StaticText || f.role == AccRole::ProgressBar) state |= kAccReadOnly;
    if (f.role == AccRole::Link) state |= kAccLinked;
    return state;
}

std::wstring AccessibleName(const std::wstring& accName, const std::wstring& text,
                            const std::wstring& tooltip) {
    if (!accName.empty()) return accName;
    if (!text.empty()) return text;
    return tooltip;
}

void NameEditsFromTheirLabels(std::vector<AccChild>& children) {
    // Starts at 1 because the first child has no predecessor; a label only names the edit directly
    // after it.
    for (size_t i = 1; i < children.size(); ++i) {
        AccChild& child = children[i];
        const AccChild& before = children[i - 1];
        if (child.role != AccRole::EditableText || child.ownName ||
            before.role != AccRole::StaticText)
            continue;
        std::wstring name = before.name;
        // Trims ASCII and full-width colons and spaces, repeatedly, so "Path: " becomes "Path". A
        // label of only such characters leaves the edit with an empty name.
        while (!name.empty() && (name.back() == L':' || name.back() == L'\xFF1A' ||
                                 name.back() == L' ' || name.back() == L'\x3000'))
            name.pop_back();
        child.name = name;
    }
}

std::wstring ProgressValueText(int value, int minimum, int maximum) {
    const ProgressRange r = NormalisedProgress(ProgressRange{minimum, maximum, value});
    // The span and distance are computed in long long so that ranges near the int limits cannot
    // overflow. For example, value 7 in 0..20 gives 700 / 20 = 35%, and 1 in 0..3 truncates to
    // 33%.
    const long long span = static_cast<long long>(r.maximum) - r.minimum;
    const long long done = static_cast<long long>(r.value) - r.minimum;
    return std::to_wstring(done * 100 / span) + L"%";
}

}  // namespace Skin
