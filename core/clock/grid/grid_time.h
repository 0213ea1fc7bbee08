#pragma once
// Instants and durations of the clock's grid as whole seconds and nanoseconds, with the checked
// arithmetic the grid needs: a product or a sum that does not fit is an error, never a wrap.

#include <compare>
#include <cstdint>

#include "base/error.h"

namespace tandra::clock {

inline constexpr uint32_t nanos_per_second = 1'000'000'000;

// A span of time; `nanos` stays below one second.
struct GridDuration {
    uint64_t seconds = 0;
    uint32_t nanos = 0;

    friend auto operator<=>(const GridDuration&, const GridDuration&) = default;
};

// A point on the monotonic clock; only differences mean anything.
struct GridInstant {
    uint64_t seconds = 0;
    uint32_t nanos = 0;

    friend auto operator<=>(const GridInstant&, const GridInstant&) = default;
};

inline constexpr GridDuration duration_from_ns(uint64_t ns) {
    return {ns / nanos_per_second, static_cast<uint32_t>(ns % nanos_per_second)};
}
inline constexpr GridInstant instant_from_ns(uint64_t ns) {
    return {ns / nanos_per_second, static_cast<uint32_t>(ns % nanos_per_second)};
}

// Whole nanoseconds, wide enough for any value of the types above.
inline constexpr unsigned __int128 total_ns(GridDuration d) {
    return static_cast<unsigned __int128>(d.seconds) * nanos_per_second + d.nanos;
}
inline constexpr unsigned __int128 total_ns(GridInstant t) {
    return static_cast<unsigned __int128>(t.seconds) * nanos_per_second + t.nanos;
}

inline constexpr double to_ms(GridDuration d) {
    return (static_cast<double>(d.seconds) + d.nanos / 1e9) * 1000.0;
}

// period × k: seconds k × period.seconds plus the carry of k × period.nanos.
Result<GridDuration> scale_duration(GridDuration period, uint64_t k);
Result<GridInstant> add_duration(GridInstant at, GridDuration d);

// later − earlier, zero when `later` is not later.
GridDuration saturating_between(GridInstant earlier, GridInstant later);

}  // namespace tandra::clock
