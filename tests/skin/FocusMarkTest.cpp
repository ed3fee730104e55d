#include "skin/FocusMark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Skin::Rect;

const std::uint32_t kPage = 0xFFFBFDFF;    // the pale page background
const std::uint32_t kButton = 0xFF267BF7;  // the install button's blue

struct Buffer {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Buffer(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(w * h, fill) {}
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
    void Fill(const Rect& r, std::uint32_t colour) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels[y * width + x] = colour;
    }
    Rect Draw(const Rect& area, const Rect& clip) {
        return Skin::DrawFocusMark(pixels.data(), width, height, area, clip);
    }
    Rect Draw(const Rect& area) { return Draw(area, Rect{0, 0, width, height}); }
    // The pixels that differ from `before`.
    std::vector<std::pair<int, int>> Changed(const Buffer& before) const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != before.at(x, y)) out.emplace_back(x, y);
        return out;
    }
};

TEST(FocusMark, InsetGrowsWithTheControl) {
    struct Case {
        Rect area;
        int smallest, largest;
    };
    const Case cases[] = {
        {{200, 215, 400, 261}, 4, 11},  // the install buttons (46 high)
        {{562, 12, 586, 36}, 2, 6},     // the title bar's buttons
        {{167, 130, 243, 162}, 3, 8},   // the prompts' buttons
        {{125, 235, 263, 253}, 1, 4},   // the check boxes (18 high)
        {{0, 0, 10, 10}, 0, 2},
        {{0, 0, 500, 400}, 5, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area.Height());
        EXPECT_EQ(Skin::FocusMarkInset(c.area), c.smallest);
        EXPECT_EQ(Skin::FocusMarkMaxInset(c.area), c.largest);
        const Rect r = Skin::FocusMarkRect(c.area, c.smallest);
        EXPECT_EQ(r.left - c.area.left, c.smallest);
        EXPECT_EQ(c.area.bottom - r.bottom, c.smallest);
    }
    EXPECT_TRUE(Skin::FocusMarkRect(Rect{0, 0, 4, 40}, 1).IsZero());  // too narrow
}

TEST(FocusMark, DottedOutlineInsideTheControlInAccentOverLightPixels) {
    Buffer before(40, 30, kPage);
    Buffer b = before;
    const Rect area{3, 2, 31, 30};  // 28 x 28: inset 2
    const Rect outline{5, 4, 29, 28};
    EXPECT_EQ(b.Draw(area), outline);
    const auto changed = b.Changed(before);
    ASSERT_FALSE(changed.empty());
    for (const auto& p : changed) {
        const int x = p.first, y = p.second;
        EXPECT_EQ((x + y) % 2, 0) << x << "," << y;  // dotted
        const bool onEdge = x == outline.left || x == outline.right - 1 || y == outline.top ||
                            y == outline.bottom - 1;
        EXPECT_TRUE(onEdge) << x << "," << y;
        EXPECT_TRUE(x >= outline.left && x < outline.right && y >= outline.top &&
                    y < outline.bottom);
        EXPECT_EQ(b.at(x, y), Skin::kFocusMarkAccent);
    }
    // every other pixel of the outline: half of its 2 * (24 + 24) - 4 pixels
    EXPECT_EQ(changed.size(), 46u);
}

TEST(FocusMark, WhiteDotsOverTheDarkFaceOfAButton) {
    Buffer b(40, 30, kPage);
    b.Fill(Rect{5, 4, 29, 28}, 0xFF2B4B84);  // a title-bar button over the dark title bar
    EXPECT_EQ(b.Draw(Rect{5, 4, 29, 28}), (Rect{7, 6, 27, 26}));
    EXPECT_EQ(b.at(8, 6), Skin::kFocusMarkLight);
    EXPECT_EQ(b.at(9, 6), 0xFF2B4B84u);  // between two dots
    EXPECT_TRUE(Skin::IsDarkPixel(kButton));
    EXPECT_TRUE(Skin::IsDarkPixel(0xFF2B4B84));  // the title bar
    EXPECT_FALSE(Skin::IsDarkPixel(kPage));
    EXPECT_FALSE(Skin::IsDarkPixel(0xFFFFFFFF));
}

TEST(FocusMark, OnARoundedButtonTheOutlineMovesInsideItsFace) {
    // An install button: a blue face with pale rounded ends (cut here as pale squares) in a
    // control of 200 x 46 with a pale margin of 3 pixels all round.
    Buffer b(220, 66, kPage);
    const Rect area{10, 10, 210, 56};
    b.Fill(Rect{13, 13, 207, 53}, kButton);
    for (const Rect& corner : {Rect{13, 13, 21, 21}, Rect{199, 13, 207, 21},
                               Rect{13, 45, 21, 53}, Rect{199, 45, 207, 53}})
        b.Fill(corner, kPage);
    const Rect outline = b.Draw(area);
    // At the smallest inset (4) the outline would cut the pale corners; it moves in to 9,
    // where they leave one dot each out of 210.
    EXPECT_EQ(outline, (Rect{19, 19, 201, 47}));
    EXPECT_EQ(b.at(31, 19), Skin::kFocusMarkLight);
    EXPECT_EQ(b.at(30, 15), kButton);  // nothing at the smaller insets
    // Without any inset of one shade: the smallest, in the shade of most of its dots.
    Buffer striped(40, 30, kPage);
    for (int x = 0; x < 40; x += 2) striped.Fill(Rect{x, 0, x + 1, 30}, kButton);
    EXPECT_EQ(striped.Draw(Rect{5, 4, 29, 28}), (Rect{7, 6, 27, 26}));
}

TEST(FocusMark, OnlyInsideTheClipAndTheBuffer) {
    Buffer before(40, 30, kPage);
    Buffer b = before;
    b.Draw(Rect{3, 2, 31, 30}, Rect{0, 0, 16, 30});
    for (const auto& p : b.Changed(before)) EXPECT_LT(p.first, 16);
    EXPECT_FALSE(b.Changed(before).empty());
    // an area running off the buffer draws only what lies on it
    Buffer edge(20, 20, kPage);
    edge.Draw(Rect{-10, -10, 24, 24});  // the outline: -6,-6 to 19,19
    EXPECT_FALSE(edge.Changed(Buffer(20, 20, kPage)).empty());
    Skin::DrawFocusMark(nullptr, 20, 20, Rect{0, 0, 20, 20}, Rect{0, 0, 20, 20});  // no buffer
}

}  // namespace
