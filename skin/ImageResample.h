#pragma once

#include "skin/ImageDecode.h"

// Resizing of decoded (pre-multiplied) skin images to the size a window draws them at, so
// that art drawn for another scale is filtered once instead of being stretched pixel by pixel
// at every paint.
namespace Skin {

// The bitmap at width x height with an area-averaging (box) filter: each new pixel is the
// average of the old pixels under it, weighted by how much of each it covers, per channel,
// rounded to nearest. Scaling down this is a proper low-pass filter (no pixel is skipped);
// scaling up it repeats pixels and blends where a new pixel straddles two old ones. A size
// equal to the bitmap's gives an identical copy; an empty or invalid bitmap, or a size that
// MakeBitmap refuses, gives an empty one. Pre-multiplied pixels stay pre-multiplied.
Bitmap ResampleBitmap(const Bitmap& bitmap, int width, int height);

}  // namespace Skin
