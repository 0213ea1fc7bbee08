#include "render/common/conversions/pixel_bytes.h"

#include <algorithm>

namespace tandra::render {

std::vector<uint8_t> opaque_mask(std::span<const uint8_t> pixels, size_t pixel_size, size_t count) {
    // A pixel without a fourth byte has no alpha to test.
    if (pixel_size < 4) {
        return {};
    }
    size_t whole = std::min(pixels.size() / pixel_size, count);
    std::vector<uint8_t> mask(whole);
    for (size_t i = 0; i < whole; ++i) {
        mask[i] = pixels[i * pixel_size + 3] != 0 ? 1 : 0;
    }
    return mask;
}

std::vector<uint8_t> alpha_plane(std::span<const uint8_t> pixels, size_t pixel_size) {
    if (pixel_size < 4) {
        return {};
    }
    size_t whole = pixels.size() / pixel_size;
    std::vector<uint8_t> alpha(whole);
    for (size_t i = 0; i < whole; ++i) {
        alpha[i] = pixels[i * pixel_size + 3];
    }
    return alpha;
}

std::vector<uint8_t> repeat_bytes(std::span<const uint8_t> pattern, size_t n) {
    std::vector<uint8_t> out(n);
    if (pattern.empty()) {
        return out;
    }
    for (size_t i = 0; i < n; ++i) {
        out[i] = pattern[i % pattern.size()];
    }
    return out;
}

}  // namespace tandra::render
