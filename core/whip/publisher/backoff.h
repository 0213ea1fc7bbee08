#pragma once
// The wait before the next attempt of a publication. Attempts that never reach a session wait
// 0, 2, 4, 8, 16, 30, 30 ... s; a session that stayed up 15 s or more is followed at once; one
// that dropped sooner waits at least 2 s and counts as short.

#include <chrono>
#include <cstdint>
#include <optional>

#include "webrtc/wire/instant.h"

namespace tandra::whip {

inline constexpr std::chrono::seconds long_session{15};
inline constexpr uint64_t longest_delay_ms = 30000;

struct WhipBackoff {
    std::optional<webrtc::Instant> came_up_at;  // set when a session that came up ends
    uint32_t attempts = 0;                      // since the last long session
    uint32_t short_sessions = 0;                // in a row
};

// Takes the came-up time out and gives the delay in milliseconds.
uint64_t next_reconnect_delay_ms(WhipBackoff& backoff, webrtc::Instant now);

}  // namespace tandra::whip
