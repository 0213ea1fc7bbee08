#include "output/virtual_camera/pixel_conversion.h"

#include <cstring>

namespace tandra::vcam {
namespace {

// Whether `rows` rows of `row` bytes, `stride` apart, fit in `length` bytes (in 64 bits, so no
// size wraps to a small one).
bool fits(uint64_t rows, uint64_t row, uint64_t stride, uint64_t length) {
    return rows == 0 || (stride >= row && (rows - 1) * stride + row <= length);
}

}  // namespace

void yuy2_to_nv12(std::span<const uint8_t> source, uint32_t width, uint32_t height,
                  std::span<uint8_t> luma, size_t luma_stride, std::span<uint8_t> chroma,
                  size_t chroma_stride) {
    const uint64_t w = width;
    const uint64_t h = height;
    const uint64_t chroma_rows = h / 2;
    if (w == 0 || h == 0 || source.size() < 2 * w * h || !fits(h, w, luma_stride, luma.size()) ||
        !fits(chroma_rows, w, chroma_stride, chroma.size())) {
        return;
    }
    for (uint64_t y = 0; y < h; ++y) {
        const uint8_t* row = source.data() + 2 * w * y;
        uint8_t* out = luma.data() + y * luma_stride;
        for (uint64_t x = 0; x < w; ++x) {
            out[x] = row[2 * x];
        }
    }
    const uint64_t pairs = w / 2;
    for (uint64_t i = 0; i < chroma_rows; ++i) {
        const uint8_t* top = source.data() + 2 * w * (2 * i);
        const uint8_t* bottom = top + 2 * w;
        uint8_t* out = chroma.data() + i * chroma_stride;
        for (uint64_t k = 0; k < pairs; ++k) {
            out[2 * k] = static_cast<uint8_t>((top[4 * k + 1] + bottom[4 * k + 1] + 1) / 2);
            out[2 * k + 1] = static_cast<uint8_t>((top[4 * k + 3] + bottom[4 * k + 3] + 1) / 2);
        }
    }
}

void copy_yuy2_rows(std::span<const uint8_t> source, uint32_t width, uint32_t height,
                    std::span<uint8_t> destination, size_t stride) {
    const uint64_t row = uint64_t{width} * 2;
    const uint64_t h = height;
    if (row == 0 || h == 0 || source.size() < row * h || !fits(h, row, stride, destination.size())) {
        return;
    }
    for (uint64_t r = 0; r < h; ++r) {
        std::memcpy(destination.data() + r * stride, source.data() + r * row, row);
    }
}

}  // namespace tandra::vcam
