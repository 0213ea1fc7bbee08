#pragma once
// Float to integer conversions of the text code: they saturate, and not-a-number gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace tandra::render {

template <typename Int>
Int saturate_to(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(v);
}

// Nearest integer, halves away from zero, saturated.
template <typename Int>
Int round_to(double v) {
    return saturate_to<Int>(std::round(v));
}

// The largest side of a text picture; a stranger's text never makes a larger one.
inline constexpr uint32_t largest_text_side = 16384;

}  // namespace tandra::render
