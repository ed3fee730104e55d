/*
 * Converts lengths between logical units at kBaseDpi and device pixels at the window's DPI, using
 * 64-bit intermediates clamped back to int. It applies the same mapping to layout trees, image
 * strings and shadows, and chooses and sizes double-resolution art.
 */
#include "skin/DpiScale.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Skin {
namespace {

using Wide = std::int64_t;

// Saturates rather than wrapping, so a huge product becomes INT_MAX or INT_MIN.
int Fit(Wide v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// n / d rounded to nearest, halves away from zero (d > 0).
Wide DivideRounded(Wide n, Wide d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((2 * -n + d) / (2 * d)); }

}  // namespace

// A DPI outside 48 to 960 falls back to kBaseDpi.
DpiScale::DpiScale(int dpi) : m_dpi(dpi < 48 || dpi > 960 ? kBaseDpi : dpi) {}

int DpiScale::Map(int logical) const {
    if (IsIdentity()) return logical;
    return Fit(DivideRounded(Wide{logical} * m_dpi, kBaseDpi));
}

Size DpiScale::Map(const Size& logical) const { return Size{Map(logical.cx), Map(logical.cy)}; }

Rect DpiScale::Map(const Rect& logical) const {
    return Rect{Map(logical.left), Map(logical.top), Map(logical.right), Map(logical.bottom)};
}

// Finds the smallest logical length whose mapped size reaches device. It starts from the
// rounded-up quotient and steps down while a shorter length still maps to at least device, because
// Map rounds to nearest. At 1.5 times kBaseDpi, device 2 starts at 2; Map(1) gives 2, so the
// result is 1.
int DpiScale::CoverLength(int device) const {
    if (IsIdentity() || device <= 0) return device;
    Wide logical = (Wide{device} * kBaseDpi + m_dpi - 1) / m_dpi;  // rounded up
    while (logical > 0 && Map(Fit(logical - 1)) >= device) --logical;
    return Fit(logical);
}

int DpiScale::ToLogical(int device) const {
    if (IsIdentity()) return device;
    return Fit(DivideRounded(Wide{device} * kBaseDpi, m_dpi));
}

// Uses an explicit stack instead of recursion. Each rect is mapped by itself, so the visiting
// order does not matter.
void MapLayout(LayoutNode& root, const DpiScale& scale) {
    if (scale.IsIdentity()) return;
    std::vector<LayoutNode*> pending{&root};
    while (!pending.empty()) {
        LayoutNode* node = pending.back();
        pending.pop_back();
        node->rect = scale.Map(node->rect);
        for (LayoutNode& child : node->children) pending.push_back(&child);
    }
}

ImageString MapImageString(const ImageString& image, const DpiScale& scale) {
    ImageString mapped = image;
    mapped.dest = scale.Map(image.dest);
    mapped.source = scale.Map(image.source);
    mapped.corner = scale.Map(image.corner);
    return mapped;
}

ShadowParams MapShadow(const ShadowParams& params, const DpiScale& scale) {
    ShadowParams mapped = params;
    mapped.size = scale.Map(params.size);
    mapped.sharpness = scale.Map(params.sharpness);
    mapped.offsetX = scale.Map(params.offsetX);
    mapped.offsetY = scale.Map(params.offsetY);
    return mapped;
}

// True above 1.25 times kBaseDpi, kept in integers as dpi * 4 > base * 5.
bool PrefersDoubleArt(const DpiScale& scale) { return scale.Dpi() * 4 > kBaseDpi * 5; }

std::wstring DoubleArtName(const std::wstring& file) {
    const size_t dot = file.rfind(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return file + L"@2x";
    return file.substr(0, dot) + L"@2x" + file.substr(dot);
}

Size ScaledArtSize(const Size& size, int artScale, const DpiScale& scale) {
    const int step = artScale > 1 ? artScale : 1;
    // Divides art drawn at artScale back to logical size, rounding up, before mapping: a 45-pixel
    // image at scale 2 is 23 logical.
    const Size logical{(size.cx + step - 1) / step, (size.cy + step - 1) / step};
    return scale.Map(logical);
}

}  // namespace Skin
