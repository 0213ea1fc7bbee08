#pragma once
// Number conversions shared by the shader header reader and the setting values.

#include <cmath>
#include <cstdint>

namespace tandra {

// Rounded half away from zero and saturated to 64 bits; NaN gives 0.
inline int64_t round_to_int64(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    const double r = std::round(x);
    constexpr double two_63 = 9223372036854775808.0;
    if (r >= two_63) {
        return INT64_MAX;
    }
    if (r < -two_63) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(r);
}

}  // namespace tandra
