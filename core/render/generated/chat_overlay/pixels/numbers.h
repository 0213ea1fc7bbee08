#pragma once
// The overlay's numeric conventions: rounding halves away from zero, and float-to-integer
// conversions that saturate, NaN giving 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace tandra::chat_overlay {

inline int32_t to_i32(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

inline uint32_t to_u32(double v) {
    if (!(v > 0)) {
        return 0;
    }
    if (v >= 4294967295.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(v);
}

inline uint8_t to_byte(double v) {
    if (!(v > 0)) {
        return 0;
    }
    return v >= 255.0 ? 255 : static_cast<uint8_t>(std::round(v));
}

// The non-negative remainder.
inline int64_t floor_mod(int64_t a, int64_t m) {
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace tandra::chat_overlay
