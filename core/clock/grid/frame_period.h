#pragma once
// The grid spacing a canvas frame rate asks for. Rates are checked here, where they enter the
// clock: a rate whose period would round to nothing would spin the clock thread, and one of a
// frame every few years would park it; both keep the previous period.

#include <cstdint>
#include <optional>

#include "clock/grid/grid_time.h"

namespace tandra::clock {

// The supervisor's seed before any canvas is known (60 Hz).
inline constexpr GridDuration seed_period = duration_from_ns(16'667'000);

// Accepted periods: from a thousand frames a second to one frame in ten seconds.
inline constexpr GridDuration shortest_period = duration_from_ns(1'000'000);
inline constexpr GridDuration longest_period{10, 0};

// denominator ÷ numerator seconds, nanoseconds rounded to nearest; none when either is 0 or the
// period falls outside the accepted range.
std::optional<GridDuration> frame_period(uint32_t numerator, uint32_t denominator);

}  // namespace tandra::clock
