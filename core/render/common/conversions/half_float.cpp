#include "render/common/conversions/half_float.h"

#include <bit>
#include <cmath>

namespace tandra::render {

uint16_t half_float(float v) {
    uint32_t bits = std::bit_cast<uint32_t>(v);
    auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    if (std::isnan(v)) {
        return 0x7E00;
    }
    float magnitude = std::fabs(v);
    if (magnitude < 0x1p-14f) {  // the smallest normal half
        return sign;
    }
    if (magnitude >= 65504.0f) {
        return sign | 0x7BFF;
    }
    uint32_t b = bits & 0x7FFFFFFF;
    uint32_t dropped = b & 0x1FFF;
    uint32_t kept = b >> 13;
    uint32_t round = (dropped > 0x1000 || (dropped == 0x1000 && (kept & 1) != 0)) ? 1 : 0;
    // Rebias the exponent from 127 to 15: (127 - 15) << 10.
    uint32_t half = kept - 0x1C000 + round;
    if (half >= 0x7BFF) {
        half = 0x7BFF;
    }
    return static_cast<uint16_t>(sign | half);
}

std::vector<uint8_t> half_float_bytes(std::span<const float> values) {
    std::vector<uint8_t> out;
    out.reserve(values.size() * 2);
    for (float v : values) {
        uint16_t h = half_float(v);
        out.push_back(static_cast<uint8_t>(h & 0xFF));
        out.push_back(static_cast<uint8_t>(h >> 8));
    }
    return out;
}

}  // namespace tandra::render
