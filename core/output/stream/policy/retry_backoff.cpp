#include "output/stream/policy/retry_backoff.h"

#include <algorithm>
#include <utility>

namespace tandra::output::stream {

std::chrono::milliseconds retry_delay_for(uint32_t n) {
    const uint32_t doublings = std::min<uint32_t>(n, 5);
    const std::chrono::milliseconds grown{1000LL << doublings};
    return std::min(grown, longest_retry_delay);
}

std::chrono::milliseconds RetryBackoff::next_delay(std::chrono::steady_clock::time_point now) {
    const std::optional<std::chrono::steady_clock::time_point> started =
        std::exchange(last_start, std::nullopt);
    if (!started) {
        const uint32_t n = attempt;
        attempt = n + 1;
        return n == 0 ? std::chrono::milliseconds(0) : retry_delay_for(n);
    }
    if (now >= *started &&
        std::chrono::duration_cast<std::chrono::seconds>(now - *started) >=
            connection_held_long_enough) {
        attempt = 1;
        quick_failures = 0;
        return std::chrono::milliseconds(0);
    }
    ++quick_failures;
    const uint32_t n = attempt == 0 ? 1 : attempt;
    attempt = n + 1;
    return retry_delay_for(n);
}

}  // namespace tandra::output::stream
