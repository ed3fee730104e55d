#include "skin/ImageResample.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Skin {
namespace {

// One output pixel's share of the input along one axis: input pixels [first, first + count)
// with their weights, which add up to `total`.
struct Span {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

// Input pixel i covers [i * out, (i + 1) * out) and output pixel x covers
// [x * in, (x + 1) * in) on a common axis of in * out units; the weights are the overlaps.
std::vector<Span> Spans(int in, int out) {
    std::vector<Span> spans(static_cast<std::size_t>(out));
    for (int x = 0; x < out; ++x) {
        const std::int64_t begin = std::int64_t{x} * in, end = begin + in;
        Span& span = spans[static_cast<std::size_t>(x)];
        span.first = static_cast<int>(begin / out);
        for (std::int64_t i = span.first; i < in && i * out < end; ++i) {
            const std::int64_t from = i * out > begin ? i * out : begin;
            const std::int64_t to = (i + 1) * out < end ? (i + 1) * out : end;
            span.weights.push_back(static_cast<std::uint32_t>(to - from));
        }
    }
    return spans;
}

// The weighted sum of 16-bit fixed point channel values, divided by `total`, rounded.
inline std::uint32_t Divide(std::uint64_t sum, std::uint64_t total) {
    return static_cast<std::uint32_t>((sum + total / 2) / total);
}

}  // namespace

Bitmap ResampleBitmap(const Bitmap& bitmap, int width, int height) {
    if (bitmap.Empty() || !bitmap.Valid()) return Bitmap{};
    if (width == bitmap.width && height == bitmap.height) return bitmap;
    Bitmap out = MakeBitmap(width, height);
    if (out.Empty()) return out;

    // Across first, into channel values with 8 more bits (0..65280, 16 bits each), then down.
    const std::vector<Span> across = Spans(bitmap.width, width);
    const std::vector<Span> down = Spans(bitmap.height, height);
    const std::uint64_t totalAcross = static_cast<std::uint64_t>(bitmap.width);
    const std::uint64_t totalDown = static_cast<std::uint64_t>(bitmap.height);
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::uint16_t> rows(w * static_cast<std::size_t>(bitmap.height) * 4);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::uint32_t p = bitmap.At(span.first + static_cast<int>(k), y);
                for (int c = 0; c < 4; ++c)
                    sum[c] += std::uint64_t{(p >> (8 * c)) & 0xFF} * span.weights[k];
            }
            std::uint16_t* cell =
                &rows[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4];
            for (int c = 0; c < 4; ++c)
                cell[c] = static_cast<std::uint16_t>(Divide(sum[c] << 8, totalAcross));
        }
    }
    for (int y = 0; y < height; ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::uint16_t* cell =
                    &rows[(static_cast<std::size_t>(span.first) + k) * w * 4 +
                          static_cast<std::size_t>(x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += std::uint64_t{cell[c]} * span.weights[k];
            }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t v = Divide(sum[c], totalDown * 256);
                if (v > 255) v = 255;
                pixel |= v << (8 * c);
            }
            out.At(x, y) = pixel;
        }
    }
    return out;
}

}  // namespace Skin
