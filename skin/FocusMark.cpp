/*
 * Finds where to draw a dotted focus outline inside a control's area and draws it into a 32-bit
 * back buffer. FocusMarkInset and FocusMarkMaxInset bound the insets to try. FocusMarkRect turns
 * an inset into an outline, and Dots turns the outline into the pixels to paint. DrawFocusMark
 * samples the buffer under each candidate outline with IsDarkPixel. It keeps the first inset whose
 * dots lie over one shade, then picks the dot colour from that shade.
 */
#include "skin/FocusMark.h"

#include <algorithm>
#include <vector>

namespace Skin {
namespace {

bool Inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The outline's dots, clockwise from the top-left corner, each once.
std::vector<std::pair<int, int>> Dots(const Rect& r) {
    std::vector<std::pair<int, int>> dots;
    if (r.Width() <= 0 || r.Height() <= 0) return dots;
    // The rectangle's right and bottom are one past its last pixel, so these are the last column
    // and row. The bottom row and left column are walked only when the outline is over one pixel
    // high or wide, so no pixel is added twice.
    const int right = r.right - 1, bottom = r.bottom - 1;
    auto add = [&](int x, int y) {
        // Only pixels with an even x + y become dots, which gives an on-off pattern along every
        // edge.
        if (((x + y) & 1) == 0) dots.emplace_back(x, y);
    };
    for (int x = r.left; x <= right; ++x) add(x, r.top);
    for (int y = r.top + 1; y <= bottom; ++y) add(right, y);
    if (bottom > r.top)
        for (int x = right - 1; x >= r.left; --x) add(x, bottom);
    if (right > r.left)
        for (int y = bottom - 1; y > r.top; --y) add(r.left, y);
    return dots;
}

}  // namespace

int FocusMarkInset(const Rect& area) {
    const int shorter = std::min(area.Width(), area.Height());
    // A 46-pixel side gives (46 - 8) / 8 = 4. Sides under 16 give 0, because the division
    // truncates toward zero and the clamp lifts negative results.
    return std::clamp((shorter - 8) / 8, 0, 5);
}

int FocusMarkMaxInset(const Rect& area) {
    // The max keeps the largest inset at or above the smallest, so DrawFocusMark's search runs at
    // least once. A 46-pixel side allows insets 4 to 11.
    return std::max(FocusMarkInset(area), std::min(area.Width(), area.Height()) / 4);
}

Rect FocusMarkRect(const Rect& area, int inset) {
    Rect r{area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
    if (r.Width() < 3 || r.Height() < 3) return Rect{};
    return r;
}

bool IsDarkPixel(std::uint32_t pixel) {
    const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    // Uses Rec. 601 luma weights scaled by 1000, in integers. The accent blue's 0x16, 0x75, 0xFE
    // sums to 104213, under 160000, so it counts as dark.
    return red * 299 + green * 587 + blue * 114 < 160 * 1000;
}

Rect DrawFocusMark(std::uint32_t* pixels, int width, int height, const Rect& area,
                   const Rect& clip) {
    if (!pixels || width <= 0 || height <= 0) return Rect{};
    const Rect buffer{0, 0, width, height};
    // The dots on the buffer at an inset, and how many of them lie over dark pixels.
    struct Ring {
        Rect outline;
        std::vector<std::pair<int, int>> dots;
        int dark = 0;
    };
    auto ring = [&](int inset) {
        Ring r;
        r.outline = FocusMarkRect(area, inset);
        for (const auto& d : Dots(r.outline)) {
            // The clip is not applied here, so the shade test sees the whole outline even when
            // only part of it is repainted.
            if (!Inside(buffer, d.first, d.second)) continue;
            r.dots.push_back(d);
            if (IsDarkPixel(pixels[static_cast<size_t>(d.second) * width + d.first])) ++r.dark;
        }
        return r;
    };
    Ring chosen = ring(FocusMarkInset(area));
    for (int inset = FocusMarkInset(area); inset <= FocusMarkMaxInset(area); ++inset) {
        Ring r = ring(inset);
        const int count = static_cast<int>(r.dots.size());
        const int odd = std::min(r.dark, count - r.dark);
        // odd is the minority shade's count, and at most one dot in 32 may differ. With 64 dots, 2
        // differing pass (64 <= 64) and 3 fail (96 > 64). count > 0 keeps an outline lying wholly
        // off the buffer from passing.
        if (count > 0 && odd * 32 <= count) {
            chosen = std::move(r);
            break;
        }
    }
    const int count = static_cast<int>(chosen.dots.size());
    if (count == 0) return Rect{};
    // White is used only when more than half the dots are over dark pixels; a tie takes the accent
    // blue.
    const std::uint32_t colour = chosen.dark * 2 > count ? kFocusMarkLight : kFocusMarkAccent;
    // The clip is cut to the buffer so that writes stay inside it. The outline is still returned
    // when no dot falls in the clip.
    const Rect bounds{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width),
                      std::min(clip.bottom, height)};
    for (const auto& d : chosen.dots)
        if (Inside(bounds, d.first, d.second))
            pixels[static_cast<size_t>(d.second) * width + d.first] = colour;
    return chosen.outline;
}

}  // namespace Skin
