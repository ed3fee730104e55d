/*
 * Maps element names of a window document to control classes, together with each class's layout
 * kind, size rule and item and builder flags. Both the control tree and the layout model read this
 * table. FindControlClass looks a class up by name, ignoring case, while ControlClassOf indexes
 * the table by enum value. The rows must therefore stay in the enum's order, with one row for each
 * enumerator.
 */
#include "skin/ControlClasses.h"

#include "skin/Markup.h"

namespace Skin {
namespace {

using K = LayoutKind;
using R = SizeRule;

// In the order of ControlClass.
const ControlClassInfo kClasses[] = {
    {L"Control", ControlClass::Control, K::Control, R::Fixed, false, false},
    {L"Label", ControlClass::Label, K::Control, R::Text, false, false},
    {L"Button", ControlClass::Button, K::Control, R::Button, false, false},
    {L"Option", ControlClass::Option, K::Control, R::Button, false, false},
    {L"CheckBox", ControlClass::CheckBox, K::Control, R::Button, false, false},
    {L"Edit", ControlClass::Edit, K::Control, R::Button, false, false},
    {L"Progress", ControlClass::Progress, K::Control, R::Text, false, false},
    {L"Combo", ControlClass::Combo, K::Control, R::Button, true, false},
    {L"ListLabelElement", ControlClass::ListLabelElement, K::Control, R::Text, false, false},
    {L"Container", ControlClass::Container, K::Vertical, R::Fixed, true, false},
    {L"VerticalLayout", ControlClass::VerticalLayout, K::Vertical, R::Fixed, true, false},
    {L"HorizontalLayout", ControlClass::HorizontalLayout, K::Horizontal, R::Fixed, true, false},
    {L"TabLayout", ControlClass::TabLayout, K::Tab, R::Fixed, true, false},
    {L"SequenceLabel", ControlClass::SequenceLabel, K::Control, R::Text, false, true},
    {L"SequenceButton", ControlClass::SequenceButton, K::Control, R::Button, false, true},
};

}  // namespace

// Linear search over the fifteen rows; an element that matches no row gives null.
const ControlClassInfo* FindControlClass(const std::wstring& elementName) {
    for (const ControlClassInfo& c : kClasses)
        if (SameNameIgnoringCase(elementName, c.element)) return &c;
    return nullptr;
}

// The enum value is the row index: ControlClass::Edit is 5 and selects the sixth row, "Edit".
const ControlClassInfo& ControlClassOf(ControlClass id) {
    return kClasses[static_cast<int>(id)];
}

}  // namespace Skin
