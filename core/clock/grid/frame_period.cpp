#include "clock/grid/frame_period.h"

#include <cmath>

namespace tandra::clock {

std::optional<GridDuration> frame_period(uint32_t numerator, uint32_t denominator) {
    if (numerator == 0 || denominator == 0) {
        return std::nullopt;
    }
    const double seconds = static_cast<double>(denominator) / static_cast<double>(numerator);
    double whole = std::floor(seconds);
    double nanos = std::round((seconds - whole) * 1e9);
    if (nanos >= 1e9) {
        whole += 1;
        nanos -= 1e9;
    }
    const GridDuration period{static_cast<uint64_t>(whole), static_cast<uint32_t>(nanos)};
    if (period < shortest_period || period > longest_period) {
        return std::nullopt;
    }
    return period;
}

}  // namespace tandra::clock
