/*
 * GDI helpers the controls paint with: colour conversion, a top-down 32-bit DIB section, colour
 * fills, borders and image drawing. Colours arrive as 32-bit ARGB. Opaque ones go through a plain
 * brush, while translucent ones and every image go through AlphaBlend with per-pixel alpha, so the
 * pixels blended in must be pre-multiplied. Image drawing passes from DrawImageString (which
 * parses) to DrawParsedImage (which maps to the window's scale) to DrawMappedImage, which fetches
 * the decoded image from the IImageSource and blits each piece that PlanImageBlits plans.
 */
#include "skin/UIRender.h"

#include "skin/DpiScale.h"
#include "skin/ImageDraw.h"
#include "skin/UIImage.h"

namespace Skin {
namespace {

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// AC_SRC_ALPHA makes AlphaBlend use the source's own alpha channel and treat its colours as
// pre-multiplied; the constant alpha scales the whole source on top of that, and 255 leaves it as
// it is.
void Blend(HDC dc, const RECT& rect, HDC source, int sx, int sy, int sw, int sh, BYTE alpha) {
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    AlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source,
               sx, sy, sw, sh, blend);
}

}  // namespace

COLORREF ToColorRef(std::uint32_t argb) {
    // The alpha byte is dropped: 0x80FF8000 gives RGB(255, 128, 0).
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

HBITMAP CreateArgbBitmap(int width, int height, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // With a negative height, row y of a 32-bit DIB starts at bits + y * width * 4, with no row
    // padding.
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    // Callers write through bits, so a bitmap that came back without pixel memory is freed and
    // null is returned.
    if (bitmap && !*bits) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

void FillColor(HDC dc, const RECT& rect, std::uint32_t argb) {
    // Zero is the "no colour" value and returns at once, as do empty rectangles.
    if (argb == 0 || rect.right <= rect.left || rect.bottom <= rect.top) return;
    const BYTE alpha = static_cast<BYTE>(argb >> 24);
    if (alpha == 255) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(argb));
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        return;
    }
    // Any other colour whose alpha is 0 is invisible too.
    if (alpha == 0) return;
    // One pre-multiplied pixel stretched over the rectangle.
    void* bits = nullptr;
    HBITMAP pixel = CreateArgbBitmap(1, 1, &bits);
    if (!pixel) return;
    // Pre-multiplying: 0x80FF0000 (alpha 128) keeps red 255 * 128 / 255 = 128, so the pixel stored
    // is 0x80800000.
    const std::uint32_t r = (argb >> 16 & 0xFF) * alpha / 255, g = (argb >> 8 & 0xFF) * alpha / 255,
                        b = (argb & 0xFF) * alpha / 255;
    *static_cast<std::uint32_t*>(bits) = std::uint32_t{alpha} << 24 | r << 16 | g << 8 | b;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, pixel);
    // Stretching the 1x1 source over the rectangle gives every pixel the same colour; the constant
    // alpha of 255 leaves the pixel's own alpha in charge.
    Blend(dc, rect, source, 0, 0, 1, 1, 255);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(pixel);
}

void DrawBorder(HDC dc, const RECT& rect, const RECT& widths, std::uint32_t argb, SIZE round) {
    if (argb == 0) return;
    // A rounded border uses only the left width, drawing one outline per pixel of it.
    if (round.cx > 0 || round.cy > 0) {
        if (widths.left <= 0) return;
        // A thicker border (a one-pixel border on a scaled window) is drawn as nested one-pixel
        // outlines inside the rectangle: a wide pen would straddle the edge, half of it cut off
        // by the control's clip.
        HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(argb));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Each pass k insets the outline by k on every side and shrinks the corner ellipse by 2k,
        // stopping once the rectangle closes: width 2 with round 8 draws inset 0 with ellipse 8,
        // then inset 1 with ellipse 6.
        for (int k = 0; k < widths.left && rect.left + k < rect.right - k &&
                        rect.top + k < rect.bottom - k;
             ++k)
            RoundRect(dc, rect.left + k, rect.top + k, rect.right - k, rect.bottom - k,
                      round.cx > 2 * k ? round.cx - 2 * k : 0,
                      round.cy > 2 * k ? round.cy - 2 * k : 0);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        return;
    }
    // Left and right strips run the full height and top and bottom the full width, so each corner
    // is covered twice.
    const RECT sides[] = {
        {rect.left, rect.top, rect.left + widths.left, rect.bottom},
        {rect.left, rect.top, rect.right, rect.top + widths.top},
        {rect.right - widths.right, rect.top, rect.right, rect.bottom},
        {rect.left, rect.bottom - widths.bottom, rect.right, rect.bottom}};
    // Forcing alpha to 255 keeps the doubly covered corners from blending twice, and makes a
    // colour such as 0x00FF0000 draw opaque red.
    for (const RECT& side : sides) FillColor(dc, side, argb | 0xFF000000u);
}

bool DrawParsedImage(HDC dc, IImageSource& images, const ImageString& image, const RECT& control) {
    return DrawMappedImage(dc, images, MapImageString(image, images.Scale()), control);
}

bool DrawMappedImage(HDC dc, IImageSource& images, const ImageString& image, const RECT& control) {
    if (image.file.empty()) return false;
    const UIImage* decoded = images.GetImage(image.file, image.hasMask, image.mask);
    // No image, or an image without a DIB, returns false so the caller knows nothing was drawn.
    if (!decoded || !decoded->dib) return false;
    RECT clip;
    // If GetClipBox fails, the planner clips against the control's rectangle instead.
    if (GetClipBox(dc, &clip) == ERROR) clip = control;
    const std::vector<BlitOp> ops =
        PlanImageBlits(image, ToRect(control), Size{decoded->bitmap.width, decoded->bitmap.height},
                       ToRect(clip));
    // An image planned wholly outside the clip still counts as drawn.
    if (ops.empty()) return true;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, decoded->dib);
    for (const BlitOp& op : ops) {
        const RECT dest = {op.dest.left, op.dest.top, op.dest.right, op.dest.bottom};
        Blend(dc, dest, source, op.source.left, op.source.top, op.source.right - op.source.left,
              op.source.bottom - op.source.top, op.alpha);
    }
    SelectObject(source, old);
    DeleteDC(source);
    return true;
}

bool DrawImageString(HDC dc, IImageSource& images, const std::wstring& image, const RECT& control) {
    if (image.empty()) return false;
    return DrawParsedImage(dc, images, ParseImageString(image), control);
}

}  // namespace Skin
