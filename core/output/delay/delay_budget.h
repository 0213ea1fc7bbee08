#pragma once
// How many bytes a stream delay may hold: twice the bytes per second of what feeds the
// destination for each whole second of delay, with 16 MiB on top.

#include <chrono>
#include <cstdint>
#include <optional>

namespace tandra::output {

inline constexpr uint64_t delay_headroom_bytes = 16777216;

// Per second: the summed bit rate (bit/s) divided by 4 and rounded down to an even number, or
// 250000 when that sum is at most 1000000; times the delay's whole seconds (at least 1); plus
// the headroom. A delay of zero or less is no delay: nothing.
std::optional<uint64_t> delay_budget(uint64_t summed_bits_per_second,
                                     std::chrono::nanoseconds delay);

// The per-second part alone: 250000 for a sum of at most 1000000 bit/s.
uint64_t delay_bytes_per_second(uint64_t summed_bits_per_second);

}  // namespace tandra::output
