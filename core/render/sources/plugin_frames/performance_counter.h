#pragma once
// The time base of render requests: the system's performance counter in nanoseconds. Here the
// counter is the monotonic clock (clock_gettime(CLOCK_MONOTONIC)) and counts nanoseconds.

#include <cstdint>

namespace tandra::render::plugin_frames {

// counter x 10^9 / frequency without overflow in between; a frequency of 0 is taken as 1.
// Saturates at the largest 64-bit value.
uint64_t counter_nanoseconds(uint64_t counter, uint64_t frequency);

// Now, in nanoseconds of the performance counter.
uint64_t performance_counter_ns();

}  // namespace tandra::render::plugin_frames
