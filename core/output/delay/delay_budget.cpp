#include "output/delay/delay_budget.h"

#include <algorithm>
#include <limits>

namespace tandra::output {

uint64_t delay_bytes_per_second(uint64_t summed_bits_per_second) {
    if (summed_bits_per_second <= 1000000) {
        return 250000;
    }
    return (summed_bits_per_second / 4) & ~uint64_t{1};
}

std::optional<uint64_t> delay_budget(uint64_t summed_bits_per_second,
                                     std::chrono::nanoseconds delay) {
    if (delay <= std::chrono::nanoseconds::zero()) {
        return std::nullopt;
    }
    const uint64_t seconds = std::max<uint64_t>(
        static_cast<uint64_t>(std::chrono::floor<std::chrono::seconds>(delay).count()), 1);
    const uint64_t per_second = delay_bytes_per_second(summed_bits_per_second);
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    // Saturates rather than wraps: an absurd rate or delay still gives a budget, never a tiny one.
    if (per_second > (most - delay_headroom_bytes) / seconds) {
        return most;
    }
    return per_second * seconds + delay_headroom_bytes;
}

}  // namespace tandra::output
