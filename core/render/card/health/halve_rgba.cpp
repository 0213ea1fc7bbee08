#include "render/card/health/halve_rgba.h"

#include <algorithm>

namespace tandra::render {

HalvedRgba halve_rgba(std::span<const uint8_t> pixels, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 ||
        pixels.size() / 4 / width < height) {  // no pixel to clamp to, or too few bytes
        return {{}, width, height};
    }
    HalvedRgba out;
    out.width = std::max(width / 2, 1u);
    out.height = std::max(height / 2, 1u);
    out.pixels.assign(size_t{out.width} * out.height * 4, 0);
    auto at = [&](uint32_t x, uint32_t y) {
        return pixels.data() +
               (size_t{std::min(y, height - 1)} * width + std::min(x, width - 1)) * 4;
    };
    for (uint32_t y = 0; y < out.height; ++y) {
        for (uint32_t x = 0; x < out.width; ++x) {
            const uint8_t* block[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                       at(2 * x + 1, 2 * y + 1)};
            uint32_t alpha = 0;
            for (const uint8_t* p : block) {
                alpha += p[3];
            }
            uint8_t* o = out.pixels.data() + (size_t{y} * out.width + x) * 4;
            o[3] = static_cast<uint8_t>((alpha + 2) >> 2);
            if (alpha == 0) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (const uint8_t* p : block) {
                    sum += uint32_t{p[c]} * p[3];
                }
                o[c] = static_cast<uint8_t>((sum + alpha / 2) / alpha);
            }
        }
    }
    return out;
}

}  // namespace tandra::render
