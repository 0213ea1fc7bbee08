#include "whip/publisher/backoff.h"

#include <algorithm>
#include <utility>

namespace tandra::whip {

namespace {

uint64_t doubling_delay_ms(uint32_t steps) {
    return std::min<uint64_t>(1000ULL << std::min<uint32_t>(steps, 5), longest_delay_ms);
}

}  // namespace

uint64_t next_reconnect_delay_ms(WhipBackoff& backoff, webrtc::Instant now) {
    const std::optional<webrtc::Instant> came_up = std::exchange(backoff.came_up_at, std::nullopt);
    if (!came_up) {
        const uint32_t before = backoff.attempts;
        backoff.attempts = before + 1;
        return backoff.attempts == 1 ? 0 : doubling_delay_ms(before);
    }
    if (now - *came_up >= long_session) {
        backoff.attempts = 1;
        backoff.short_sessions = 0;
        return 0;
    }
    ++backoff.short_sessions;
    const uint32_t a = std::max<uint32_t>(backoff.attempts, 1);
    backoff.attempts = a + 1;
    return doubling_delay_ms(a);
}

}  // namespace tandra::whip
