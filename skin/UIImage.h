#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "skin/ImageDecode.h"

namespace Skin {

class DpiScale;

// One image of a window, decoded once and kept by name, with its pixels as a DIB section
// ready for AlphaBlend.
struct UIImage {
    Bitmap bitmap;
    HBITMAP dib = nullptr;
    bool translucent = false;
    UIImage() = default;
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;
    ~UIImage() {
        if (dib) DeleteObject(dib);
    }
};

// Where drawing takes a window's images from: the images prepared at the window's scale, and
// that scale.
class IImageSource {
public:
    // The image of an image string's file (and mask), decoded once per window and prepared at
    // the window's scale; null when it cannot be read or decoded.
    virtual const UIImage* GetImage(const std::wstring& file, bool applyMask,
                                    std::uint32_t mask) = 0;
    // Logical to screen pixels for the window.
    virtual const DpiScale& Scale() const = 0;

protected:
    ~IImageSource() = default;
};

}  // namespace Skin
