#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a window's controls tell a screen reader, without the controls themselves: roles,
// states, names and values. Roles and states carry the numbers of the system's accessibility
// interface (ROLE_SYSTEM_*, STATE_SYSTEM_*), so the window code hands them on unchanged.
namespace Skin {

enum class AccRole : std::uint32_t {
    None = 0,             // not shown to a screen reader (spacers, layouts, pictures)
    Client = 0x0A,        // the window's client area
    Dialog = 0x12,        // a prompt's client area
    Link = 0x1E,
    StaticText = 0x29,
    EditableText = 0x2A,
    PushButton = 0x2B,
    CheckBox = 0x2C,
    RadioButton = 0x2D,
    ComboBox = 0x2E,
    ProgressBar = 0x30,
};

enum AccState : std::uint32_t {
    kAccUnavailable = 0x1,
    kAccFocused = 0x4,
    kAccChecked = 0x10,
    kAccReadOnly = 0x40,
    kAccDefault = 0x100,
    kAccInvisible = 0x8000,
    kAccFocusable = 0x100000,
    kAccLinked = 0x400000,
};

// What a control says of itself.
struct AccFacts {
    AccRole role = AccRole::None;
    bool shown = true;        // the control and every container above it are visible
    bool enabled = true;
    bool takesFocus = false;
    bool focused = false;     // it has the keyboard focus and its window has the system's
    bool checked = false;     // a ticked option or check box
    bool isDefault = false;   // a default button
    bool named = true;        // it has a name now
};

// The role a control reports: the one the window code gave it, else its own; a label (static
// text) that the skin gave nothing to read (no text, accname or tooltip) is a picture or a
// spacer and reports none, so it is no child. What a label shows later does not change its
// role: a label whose text empties stays a child, so the children's ids never shift.
AccRole ReportedRole(AccRole own, AccRole given, bool namedInSkin);

// The state bits: invisible when not shown, and for static text without a name (a label whose
// text is empty now); focusable when Tab stops at it, focused when it has the focus;
// unavailable when disabled; checked for a ticked check box or radio button only (a check box
// that serves as a link is no longer one); default for a default push button; read-only for
// static text and progress bars; linked for links.
std::uint32_t AccStateOf(const AccFacts& facts);

// A control's name: the skin's accname, else its text, else its tooltip.
std::wstring AccessibleName(const std::wstring& accName, const std::wstring& text,
                            const std::wstring& tooltip);

// One child of a window's accessible object, in document order.
struct AccChild {
    AccRole role = AccRole::None;
    std::wstring name;
    bool ownName = false;  // the name came from the control itself (accname, text, tooltip)
};
// An edit box without a name of its own takes the text of the static text just before it,
// its trailing colons and spaces left out ("安装路径：" names the folder box "安装路径").
void NameEditsFromTheirLabels(std::vector<AccChild>& children);

// A progress bar's value: its share of the range in whole percent, "35%" (the range
// normalised as for painting).
std::wstring ProgressValueText(int value, int minimum, int maximum);

}  // namespace Skin
