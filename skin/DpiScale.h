#pragma once
#include <string>

#include "skin/Geometry.h"
#include "skin/ImageString.h"
#include "skin/LayoutNode.h"
#include "skin/ShadowBitmap.h"

// The one place where the skin's logical pixels become the screen's pixels. The window
// documents, the layout and the image strings all speak in logical pixels (those of a screen
// at 96 DPI); everything a window draws or places on the screen is mapped here at its DPI.
//
// A coordinate v maps to v * dpi / 96 rounded to the nearest whole pixel (halves away from
// zero), in integers. Rectangles map edge by edge, never by position and size: two controls
// that share an edge in the layout share it on the screen too, so neighbours never overlap
// and never leave a gap, and a control's width is within one pixel of its logical width
// times the scale. At 96 DPI every mapping is the identity.
namespace Skin {

constexpr int kBaseDpi = 96;

class DpiScale {
public:
    // A DPI below 48 or above 960 (not a screen) counts as 96.
    explicit DpiScale(int dpi = kBaseDpi);

    int Dpi() const { return m_dpi; }
    bool IsIdentity() const { return m_dpi == kBaseDpi; }

    // A coordinate or a length (font height, border width, corner, shadow size).
    int Map(int logical) const;
    Size Map(const Size& logical) const;
    Rect Map(const Rect& logical) const;  // edge by edge; also for l,t,r,b edge widths

    // The smallest logical length that covers `device` pixels: what a text measured with the
    // screen's fonts asks of the layout, so that it still fits once mapped back.
    int CoverLength(int device) const;
    // The logical length nearest to `device` pixels (a client area the system sized).
    int ToLogical(int device) const;

private:
    int m_dpi;
};

inline bool operator==(const DpiScale& a, const DpiScale& b) { return a.Dpi() == b.Dpi(); }
inline bool operator!=(const DpiScale& a, const DpiScale& b) { return !(a == b); }

// Every rectangle of a laid-out tree, mapped to the screen.
void MapLayout(LayoutNode& root, const DpiScale& scale);

// The image string for drawing at this scale with an image prepared for it (ScaledArtSize):
// its destination, source and corners, all in logical pixels of the 1x image, mapped.
ImageString MapImageString(const ImageString& image, const DpiScale& scale);

// The shadow's size, sharpness and offset at this scale; darkness and colour stay.
ShadowParams MapShadow(const ShadowParams& params, const DpiScale& scale);

// Art drawn for two times: next to "res\a.png" the package may hold "res\a@2x.png", twice as
// wide and high. Above 1.25 times it is the one to start from; at and below, the 1x image.
bool PrefersDoubleArt(const DpiScale& scale);
// "res\mainWnd\bg1.png" -> "res\mainWnd\bg1@2x.png"; a name without an extension gets "@2x"
// at its end.
std::wstring DoubleArtName(const std::wstring& file);

// The size an image is prepared at for a window at this scale: its 1x size mapped. `size` is
// the decoded image's size and `artScale` 1 for a 1x image, 2 for an @2x one (whose 1x size is
// half of it, rounded up).
Size ScaledArtSize(const Size& size, int artScale, const DpiScale& scale);

}  // namespace Skin
