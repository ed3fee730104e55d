/*
 * Checks the plain rules behind the skin's accessibility reporting. The rules covered are the role
 * and state numbers shared with the system accessibility interface, which role a control reports,
 * the state bits built from its facts, and where its name comes from. They also cover how an
 * unnamed edit box borrows the label before it, and how a progress value becomes a percent text.
 * Most tests are tables of input and expected result checked in a loop, so a new case is a new
 * row.
 */
#include "skin/AccessibleRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Skin::AccFacts;
using Skin::AccRole;

TEST(AccessibleRules, RolesAndStatesHaveTheInterfaceNumbers) {
    // ROLE_SYSTEM_* and STATE_SYSTEM_* of the accessibility interface (oleacc.h).
    EXPECT_EQ(static_cast<unsigned>(AccRole::PushButton), 43u);
    EXPECT_EQ(static_cast<unsigned>(AccRole::CheckBox), 44u);
    EXPECT_EQ(static_cast<unsigned>(AccRole::RadioButton), 45u);
    EXPECT_EQ(static_cast<unsigned>(AccRole::EditableText), 42u);
    EXPECT_EQ(static_cast<unsigned>(AccRole::StaticText), 41u);
    EXPECT_EQ(static_cast<unsigned>(AccRole::ProgressBar), 48u);
    EXPECT_EQ(static_cast<unsigned>(AccRole::Link), 30u);
    // Each state constant is a single flag, and the rows below combine them with OR.
    EXPECT_EQ(Skin::kAccFocused, 0x4u);
    EXPECT_EQ(Skin::kAccFocusable, 0x100000u);
    EXPECT_EQ(Skin::kAccInvisible, 0x8000u);
}

TEST(AccessibleRules, ReportedRole) {
    struct Case {
        AccRole own, given;
        bool namedInSkin;
        AccRole expected;
    };
    // The rows show the order of choice. A role given by the window code wins over the control's
    // own role. Otherwise a static text is reported only when the skin names it, while buttons,
    // progress bars and edit boxes keep their role even unnamed. None stays None.
    const Case cases[] = {
        {AccRole::StaticText, AccRole::None, true, AccRole::StaticText},  // whatever it shows
        {AccRole::StaticText, AccRole::None, false, AccRole::None},  // a picture or a spacer
        {AccRole::None, AccRole::None, true, AccRole::None},         // layouts and spacers
        {AccRole::PushButton, AccRole::None, false, AccRole::PushButton},  // nameless, still input
        {AccRole::CheckBox, AccRole::Link, true, AccRole::Link},     // the window code's word
        {AccRole::ProgressBar, AccRole::None, false, AccRole::ProgressBar},
        {AccRole::EditableText, AccRole::None, false, AccRole::EditableText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.own));
        EXPECT_EQ(Skin::ReportedRole(c.own, c.given, c.namedInSkin), c.expected);
    }
}

TEST(AccessibleRules, States) {
    // Builds the facts from positional flags in the order role, shown, enabled, takes focus,
    // focused, checked, default. The name flag defaults to true, so only rows about nameless
    // controls pass it.
    auto facts = [](AccRole role, bool shown, bool enabled, bool focus, bool focused,
                    bool checked, bool isDefault, bool named = true) {
        AccFacts f;
        f.named = named;
        f.role = role;
        f.shown = shown;
        f.enabled = enabled;
        f.takesFocus = focus;
        f.focused = focused;
        f.checked = checked;
        f.isDefault = isDefault;
        return f;
    };
    using namespace Skin;
    struct Case {
        AccFacts facts;
        std::uint32_t expected;
    };
    // A shown, enabled button that takes focus is Focusable, plus Focused or Default when set.
    // Disabled it is only Unavailable, and hidden only Invisible, even when focused. A checked box
    // or radio adds Checked even when hidden, but a Link reports Linked instead. Texts and
    // progress bars are ReadOnly, plus Invisible when hidden or nameless.
    const Case cases[] = {
        {facts(AccRole::PushButton, true, true, true, false, false, false), kAccFocusable},
        {facts(AccRole::PushButton, true, true, true, true, false, false),
         kAccFocusable | kAccFocused},
        {facts(AccRole::PushButton, true, true, true, false, false, true),
         kAccFocusable | kAccDefault},
        {facts(AccRole::PushButton, true, false, true, false, false, false), kAccUnavailable},
        {facts(AccRole::PushButton, false, true, true, true, false, false), kAccInvisible},
        {facts(AccRole::CheckBox, true, true, true, false, true, false),
         kAccFocusable | kAccChecked},
        {facts(AccRole::CheckBox, false, true, true, false, true, false),
         kAccInvisible | kAccChecked},
        {facts(AccRole::RadioButton, true, true, true, false, true, false),
         kAccFocusable | kAccChecked},
        // a check box that serves as a link: its tick is no state of a link
        {facts(AccRole::Link, true, true, true, false, true, false), kAccFocusable | kAccLinked},
        {facts(AccRole::StaticText, true, true, false, false, false, false), kAccReadOnly},
        // a label whose text is empty now: in its place, passed over
        {facts(AccRole::StaticText, true, true, false, false, false, false, false),
         kAccReadOnly | kAccInvisible},
        {facts(AccRole::StaticText, false, true, false, false, false, false, false),
         kAccReadOnly | kAccInvisible},
        // only a text is invisible without a name: a nameless button is still one to press
        {facts(AccRole::PushButton, true, true, true, false, false, false, false),
         kAccFocusable},
        {facts(AccRole::ProgressBar, false, true, false, false, false, false),
         kAccReadOnly | kAccInvisible},
        {facts(AccRole::EditableText, true, true, true, true, false, false),
         kAccFocusable | kAccFocused},
    };
    // Rows are traced by index because several of them share a role.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Skin::AccStateOf(cases[i].facts), cases[i].expected);
    }
}

// The order of choice is the accessible name first, then the text, then the tooltip; all three
// empty give an empty name.
TEST(AccessibleRules, NameFromAccnameTextOrTooltip) {
    EXPECT_EQ(Skin::AccessibleName(L"关闭", L"", L"tip"), L"关闭");
    EXPECT_EQ(Skin::AccessibleName(L"修改安装路径", L"修改", L""), L"修改安装路径");
    EXPECT_EQ(Skin::AccessibleName(L"", L"立即安装", L"tip"), L"立即安装");
    EXPECT_EQ(Skin::AccessibleName(L"", L"", L"最小化"), L"最小化");
    EXPECT_EQ(Skin::AccessibleName(L"", L"", L""), L"");
}

TEST(AccessibleRules, AnEditBoxIsNamedByTheLabelBeforeIt) {
    using Skin::AccChild;
    // Each child is a role, a name and whether it is named. An unnamed edit box takes the name of
    // the static text directly before it, minus the trailing colon and the spacing after it. A
    // name of its own is kept, and a button directly before it gives no name.
    std::vector<AccChild> children = {
        {AccRole::StaticText, L"安装路径：", true},
        {AccRole::EditableText, L"", false},
        {AccRole::PushButton, L"修改安装路径", true},
        {AccRole::StaticText, L"Folder: \x3000", true},
        {AccRole::EditableText, L"own", true},        // a name of its own stays
        {AccRole::PushButton, L"x", true},
        {AccRole::EditableText, L"", false},          // after a button: no label
    };
    Skin::NameEditsFromTheirLabels(children);
    EXPECT_EQ(children[1].name, L"安装路径");
    EXPECT_EQ(children[4].name, L"own");
    EXPECT_EQ(children[6].name, L"");
    // An edit box with no sibling before it has no label to borrow and must stay unnamed.
    std::vector<AccChild> first = {{AccRole::EditableText, L"", false}};
    Skin::NameEditsFromTheirLabels(first);
    EXPECT_EQ(first[0].name, L"");
    // A plain colon and the characters after it are trimmed just like the other colon above,
    // leaving only the word.
    std::vector<AccChild> colon = {{AccRole::StaticText, L"Folder: \x3000", true},
                                   {AccRole::EditableText, L"", false}};
    Skin::NameEditsFromTheirLabels(colon);
    EXPECT_EQ(colon[1].name, L"Folder");
}

TEST(AccessibleRules, ProgressValueIsAWholePercentOfTheRange) {
    struct Case {
        int value, minimum, maximum;
        const wchar_t* expected;
    };
    // The percent is the position of the value within minimum..maximum, clamped to 0..100 and
    // shown as a whole number. For example, 1 in 0..3 is 33.3, shown as 33%, and 15 in 10..20 is
    // 50%. When maximum equals minimum, the range is widened, and 70 in 50..50 comes out as 100%.
    const Case cases[] = {
        {35, 0, 100, L"35%"}, {0, 0, 100, L"0%"},    {100, 0, 100, L"100%"},
        {150, 0, 100, L"100%"}, {-5, 0, 100, L"0%"}, {1, 0, 3, L"33%"},
        {15, 10, 20, L"50%"}, {70, 50, 50, L"100%"},  // an empty range is widened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Skin::ProgressValueText(c.value, c.minimum, c.maximum), c.expected);
    }
}

}  // namespace
