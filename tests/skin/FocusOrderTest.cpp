#include "skin/FocusOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Skin::FocusEntry;

// One entry per letter: S a tab stop, H hidden, D disabled, L a label (takes no focus),
// d a default button, x a hidden default button, z a disabled default button.
std::vector<FocusEntry> Entries(const char* pattern) {
    std::vector<FocusEntry> entries;
    for (const char* p = pattern; *p; ++p) {
        FocusEntry e;
        e.takesFocus = *p != 'L';
        e.shown = *p != 'H' && *p != 'x';
        e.enabled = *p != 'D' && *p != 'z';
        e.isDefault = *p == 'd' || *p == 'x' || *p == 'z';
        entries.push_back(e);
    }
    return entries;
}

TEST(FocusOrder, TabStopsAreShownEnabledAndTakeTheFocus) {
    const std::vector<FocusEntry> e = Entries("SHDLd");
    EXPECT_TRUE(Skin::IsTabStop(e[0]));
    EXPECT_FALSE(Skin::IsTabStop(e[1]));
    EXPECT_FALSE(Skin::IsTabStop(e[2]));
    EXPECT_FALSE(Skin::IsTabStop(e[3]));
    EXPECT_TRUE(Skin::IsTabStop(e[4]));
}

TEST(FocusOrder, NextTabStop) {
    struct Case {
        const char* entries;
        int current;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {"LSHSDS", -1, true, 1},   // from nothing forward: the first stop
        {"LSHSDS", -1, false, 5},  // from nothing backward: the last stop
        {"LSHSDS", 1, true, 3},    // hidden and disabled ones are skipped
        {"LSHSDS", 3, true, 5},
        {"LSHSDS", 5, true, 1},    // wraps around at the end
        {"LSHSDS", 1, false, 5},   // and at the start
        {"LSHSDS", 5, false, 3},
        {"LSHSDS", 2, true, 3},    // a focused control hidden meanwhile counts from its place
        {"LSHSDS", 4, false, 3},   // likewise a disabled one
        {"LSL", 1, true, 1},       // the only stop stays
        {"LSL", 1, false, 1},
        {"LHDL", -1, true, -1},    // no stop at all
        {"LHDL", 1, true, -1},
        {"", -1, true, -1},
        {"SS", 7, true, 0},        // a current index out of range counts as nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " from " << c.current
                                        << (c.forward ? " forward" : " backward"));
        EXPECT_EQ(Skin::NextTabStop(Entries(c.entries), c.current, c.forward), c.expected);
    }
}

TEST(FocusOrder, DefaultButtonIsTheFirstShownEnabledOne) {
    struct Case {
        const char* entries;
        int expected;
    };
    const Case cases[] = {
        {"SdSd", 1},  // one per page: the one on the page shown comes first
        {"SxSd", 3},  // the default button of a hidden page is skipped
        {"SzSS", -1}, // a disabled default button takes nothing
        {"SSS", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(Skin::DefaultButton(Entries(c.entries)), c.expected);
    }
}

}  // namespace
