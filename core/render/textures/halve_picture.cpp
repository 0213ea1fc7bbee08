#include "render/textures/halve_picture.h"

#include <algorithm>

namespace tandra::render {

RgbaPicture halve_picture(std::span<const uint8_t> pixels, uint32_t width, uint32_t height) {
    RgbaPicture half;
    half.width = std::max(width / 2, 1u);
    half.height = std::max(height / 2, 1u);
    half.pixels.resize(size_t{half.width} * half.height * 4);
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            uint64_t weighted[3] = {}, plain[3] = {}, alpha = 0;
            uint32_t count = 0;
            for (uint32_t dy = 0; dy < 2; ++dy) {
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint32_t sx = std::min(2 * x + dx, width - 1);
                    const uint32_t sy = std::min(2 * y + dy, height - 1);
                    const uint8_t* p = &pixels[(size_t{sy} * width + sx) * 4];
                    for (int c = 0; c < 3; ++c) {
                        weighted[c] += uint64_t{p[c]} * p[3];
                        plain[c] += p[c];
                    }
                    alpha += p[3];
                    ++count;
                }
            }
            uint8_t* out = &half.pixels[(size_t{y} * half.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>(alpha > 0 ? (weighted[c] + alpha / 2) / alpha
                                                        : (plain[c] + count / 2) / count);
            }
            out[3] = static_cast<uint8_t>((alpha + count / 2) / count);
        }
    }
    return half;
}

}  // namespace tandra::render
