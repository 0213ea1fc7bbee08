#include "output/window_fit/projector_fit.h"

#include <algorithm>

namespace tandra {

FittedSize projector_fit(uint32_t pw, uint32_t ph, uint32_t ww, uint32_t wh) {
    const uint64_t window_w = std::max<uint32_t>(ww, 1);
    const uint64_t window_h = std::max<uint32_t>(wh, 1);
    if (pw == 0 || ph == 0) {
        return {static_cast<uint32_t>(window_w), static_cast<uint32_t>(window_h)};
    }
    const uint64_t picture_w = pw;
    const uint64_t picture_h = ph;
    // 2 x wh x pw reaches 2^65 for the largest sides, past even 64 bits.
    using Wide = unsigned __int128;
    if (Wide(window_h) * picture_w < Wide(window_w) * picture_h) {
        Wide width = (Wide(picture_h) + Wide(2) * window_h * picture_w) / (Wide(2) * picture_h);
        width = std::clamp<Wide>(width, 1, window_w);
        return {static_cast<uint32_t>(width), static_cast<uint32_t>(window_h)};
    }
    Wide height = (Wide(picture_w) + Wide(2) * window_w * picture_h) / (Wide(2) * picture_w);
    height = std::clamp<Wide>(height, 1, window_h);
    return {static_cast<uint32_t>(window_w), static_cast<uint32_t>(height)};
}

}  // namespace tandra
