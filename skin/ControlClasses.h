#pragma once
#include <string>

#include "skin/LayoutNode.h"

// Which element of a window document is which control, and how the layout treats it: the one
// table that the program's control tree (MarkupBuilder, the UI* classes) and the pure layout
// model (LayoutFromMarkup) both read.
namespace Skin {

enum class ControlClass {
    Control, Label, Button, Option, CheckBox, Edit, Progress, Combo, ListLabelElement,
    Container, VerticalLayout, HorizontalLayout, TabLayout, SequenceLabel, SequenceButton,
};

struct ControlClassInfo {
    const wchar_t* element;  // the element name (compared ignoring case) and the class name
    ControlClass id;
    LayoutKind kind;         // how its children are laid out (Control: not at all)
    SizeRule rule;           // how it estimates its own size
    bool holdsItems;         // takes the controls inside its element: containers, and the
                             // combo box, whose items are not laid out
    bool builtByWindow;      // not created by the toolkit itself: the window's builder
                             // callback makes it (the animation controls)
};

// The class of an element name, or null when the element is no control.
const ControlClassInfo* FindControlClass(const std::wstring& elementName);
const ControlClassInfo& ControlClassOf(ControlClass id);

}  // namespace Skin
