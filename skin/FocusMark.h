#pragma once
#include <cstdint>

#include "skin/Geometry.h"

// The mark of the control that has the keyboard focus: a one-pixel dotted outline inside the
// control's rectangle, drawn into the window's back buffer after the controls. It runs where
// the control's own picture is of one shade all round: from a small inset inwards until the
// outline no longer crosses from light to dark pixels (a rounded install button's outline
// moves inside the blue face instead of cutting its pale corners). The dots are the skin's
// accent blue over light pixels (the pages, the outlined prompt buttons, check boxes) and
// white over dark ones (the filled blue buttons, the title bar), so the mark shows on either.
namespace Skin {

const std::uint32_t kFocusMarkAccent = 0xFF1675FE;  // the prompts' filled-button blue
const std::uint32_t kFocusMarkLight = 0xFFFFFFFF;

// The smallest inset of the outline: an eighth of the shorter side less one pixel, from 0 to
// 5 pixels (1 on the 18-pixel check boxes, 2 on the 24-pixel title buttons, 4 on the 46-pixel
// install buttons); the largest a quarter of the shorter side.
int FocusMarkInset(const Rect& area);
int FocusMarkMaxInset(const Rect& area);

// The outline's rectangle at an inset (its right and bottom edges are the last pixels drawn
// plus one); empty when the area is too small for it.
Rect FocusMarkRect(const Rect& area, int inset);

// Draws the mark for `area` into a top-down 32-bit buffer of width x height pixels
// (0xAARRGGBB words, alpha ignored), only inside `clip`; the pixels under the outline are
// those of the whole buffer. The dots are the pixels of the outline whose x + y is even. The
// inset is the first from the smallest to the largest at which at most one dot in 32 differs
// in shade from the others; without one, the smallest, in the shade of most dots. Returns
// the outline drawn (empty when none).
Rect DrawFocusMark(std::uint32_t* pixels, int width, int height, const Rect& area,
                   const Rect& clip);

// Whether a pixel counts as dark for the choice of the dots' colour (luma below 160).
bool IsDarkPixel(std::uint32_t pixel);

}  // namespace Skin
