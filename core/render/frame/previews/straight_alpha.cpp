#include "render/frame/previews/straight_alpha.h"

#include <algorithm>

namespace tandra::render::previews {

void to_straight_alpha(std::span<uint8_t> rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint32_t a = rgba[i + 3];
        if (a == 0 || a == 255) {
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            // round(c x 255 / a) in integers: (2 c 255 + a) / 2a.
            const uint32_t value = (uint32_t{rgba[i + c]} * 255 * 2 + a) / (2 * a);
            rgba[i + c] = static_cast<uint8_t>(std::min<uint32_t>(value, 255));
        }
    }
}

}  // namespace tandra::render::previews
