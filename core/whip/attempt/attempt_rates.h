#pragma once
// The rates an attempt configures: the total video rate (the base encode's and every extra
// layer's, kbit/s, in 32-bit arithmetic), whether send-side estimation is on (the environment's
// TANDRA_WHIP_BWE holds exactly "1"), the estimate it starts from, the rate it is asked to reach,
// and the rate it is reset to when the answer has no transport-wide feedback.

#include <cstdint>
#include <optional>
#include <string>

#include "whip/publisher/whip_config.h"

namespace tandra::whip {

uint32_t total_video_kbps(const WhipConfig& config);

// `value`: the variable's text, none when it is not set.
bool estimation_wanted(const std::optional<std::string>& value);

// max(total, 300)
uint64_t initial_estimate_kbps(uint32_t total_video_kbps);
// x = total (+ 128 with sound); max(x + x / 4, 400)
uint64_t desired_estimate_kbps(uint32_t total_video_kbps, bool audio);
// max(total × 4, 20000)
uint64_t estimate_reset_kbps(uint32_t total_video_kbps);

}  // namespace tandra::whip
