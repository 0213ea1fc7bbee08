#pragma once
// The wait before a destination's next connection attempt. It grows while connections keep
// ending soon after they came up (2 s, 4 s, 8 s, 16 s, then 30 s), and falls back to no wait
// once a connection has held for 15 s. One record per destination, used by its connection
// thread alone: the WHIP publication, the Quillet link and any other reconnecting sender.

#include <chrono>
#include <cstdint>
#include <optional>

namespace tandra::output::stream {

inline constexpr std::chrono::seconds connection_held_long_enough{15};
inline constexpr std::chrono::milliseconds longest_retry_delay{30000};

struct RetryBackoff {
    // When the connection that just ended came up; set by the owner, emptied by `next_delay`.
    std::optional<std::chrono::steady_clock::time_point> last_start;
    uint32_t attempt = 0;         // the number of the next attempt
    uint32_t quick_failures = 0;  // connections that ended within 15 s, since the last reset

    // The wait before the next attempt (whole milliseconds, 0 to 30000); takes `last_start`.
    std::chrono::milliseconds next_delay(std::chrono::steady_clock::time_point now);
};

// The growth every reconnecting sender's wait follows: `base` x 2^min(n, most_doublings), at
// most `cap`. The push's randomised wait inside its reconnect window grows by it too.
std::chrono::nanoseconds doubled_delay(std::chrono::nanoseconds base, uint32_t n,
                                       uint32_t most_doublings, std::chrono::nanoseconds cap);

// 1000 ms x 2^min(n, 5), at most 30000 ms.
std::chrono::milliseconds retry_delay_for(uint32_t n);

}  // namespace tandra::output::stream
