#include "quillet/lib/retry_backoff.h"

#include <algorithm>

namespace tandra::quillet {

namespace {

std::chrono::milliseconds doubling(uint32_t n) {
    return std::min(std::chrono::milliseconds(1000LL << std::min<uint32_t>(n, 5)), backoff_longest);
}

}  // namespace

std::chrono::milliseconds RetryBackoff::next_delay(std::chrono::nanoseconds now) {
    const std::optional<std::chrono::nanoseconds> started = last_start;
    last_start.reset();
    if (!started) {
        const uint32_t n = attempt;
        attempt = n + 1;
        return n == 0 ? std::chrono::milliseconds(0) : doubling(n);
    }
    if (now >= *started &&
        std::chrono::duration_cast<std::chrono::seconds>(now - *started) >= backoff_held_for) {
        attempt = 1;
        quick_failures = 0;
        return std::chrono::milliseconds(0);
    }
    ++quick_failures;
    const uint32_t n = attempt == 0 ? 1 : attempt;
    attempt = n + 1;
    return doubling(n);
}

}  // namespace tandra::quillet
