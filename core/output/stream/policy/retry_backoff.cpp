#include "output/stream/policy/retry_backoff.h"

#include <algorithm>
#include <utility>

namespace tandra::output::stream {

std::chrono::nanoseconds doubled_delay(std::chrono::nanoseconds base, uint32_t n,
                                       uint32_t most_doublings, std::chrono::nanoseconds cap) {
    const uint32_t doublings = std::min<uint32_t>({n, most_doublings, 30});
    return std::min(base * (int64_t{1} << doublings), cap);
}

std::chrono::milliseconds retry_delay_for(uint32_t n) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        doubled_delay(std::chrono::seconds(1), n, 5, longest_retry_delay));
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
