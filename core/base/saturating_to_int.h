#pragma once
// A size or position read from settings, as an integer. Casting NaN, an infinity or a value out
// of range to an integer is undefined behaviour, so every such conversion goes through here:
// NaN and infinities give the fallback, other values are truncated toward zero and clamped to
// the type's range.

#include <cmath>
#include <concepts>
#include <limits>

namespace tandra {

template <std::integral Int>
constexpr Int saturating_to_int(double v, Int fallback = 0) {
    if (std::isnan(v) || std::isinf(v)) {
        return fallback;
    }
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // A 64-bit type's largest value is not a double; the power of two above it is, so values
    // from there up clamp and everything below converts safely.
    constexpr double high_limit = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    if (v <= low) {
        return std::numeric_limits<Int>::min();
    }
    if (v >= high_limit) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(v);
}

}  // namespace tandra
