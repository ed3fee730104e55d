#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "skin/ImageString.h"

namespace Skin {

class IImageSource;

// Drawing into a window's back buffer (a 32-bit DIB section).
COLORREF ToColorRef(std::uint32_t argb);
// A 32-bit top-down DIB section (pre-multiplied BGRA, top row first) and its pixels; null when
// the system refuses it.
HBITMAP CreateArgbBitmap(int width, int height, void** bits);
// Fills the rectangle with an ARGB colour, blending when its alpha is below 255; 0 draws
// nothing.
void FillColor(HDC dc, const RECT& rect, std::uint32_t argb);
// A border of the given widths per side in an ARGB colour; with a corner ellipse the border
// follows the rounded outline.
void DrawBorder(HDC dc, const RECT& rect, const RECT& widths, std::uint32_t argb, SIZE round);
// Draws an image string (a file name, or key='value' pairs) over the control's rectangle with
// the window's images (IImageSource, UIImage.h); false when the image could not be loaded or drawn. The image string is
// in logical pixels and mapped at the window's scale; DrawMappedImage takes one already mapped
// (MapImageString), with the image prepared at that scale.
bool DrawImageString(HDC dc, IImageSource& images, const std::wstring& image, const RECT& control);
bool DrawParsedImage(HDC dc, IImageSource& images, const ImageString& image, const RECT& control);
bool DrawMappedImage(HDC dc, IImageSource& images, const ImageString& image, const RECT& control);

}  // namespace Skin
