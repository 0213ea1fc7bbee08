#pragma once
// The wait before a new connection attempt: it grows while connections keep ending soon after
// they came up (0, 2, 4, 8, 16, then 30 s) and falls back to none once one has held for 15 s.

#include <chrono>
#include <cstdint>
#include <optional>

namespace tandra::quillet {

inline constexpr std::chrono::seconds backoff_held_for{15};
inline constexpr std::chrono::milliseconds backoff_longest{30000};

struct RetryBackoff {
    // When the connection that just ended came up; emptied by every next_delay.
    std::optional<std::chrono::nanoseconds> last_start;
    uint32_t attempt = 0;         // the number of the next attempt
    uint32_t quick_failures = 0;  // connections that ended within 15 s, since the last reset

    std::chrono::milliseconds next_delay(std::chrono::nanoseconds now);
};

}  // namespace tandra::quillet
