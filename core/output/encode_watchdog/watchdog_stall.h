#pragma once
// What an encode's heartbeat says about a stall: the encode thread held for 10 s in one step of
// bounded work, or pictures going in (the last one under 2 s old) while no video has come out
// for 10 s. None while the encode is healthy.

#include <optional>
#include <string>

#include "output/engine/beat/encode_beat.h"

namespace tandra::output {

inline constexpr uint64_t watchdog_step_limit_ms = 10000;
inline constexpr uint64_t watchdog_recent_picture_ms = 2000;
inline constexpr uint64_t watchdog_no_video_ms = 10000;

// The step stall's message when both kinds hold.
std::optional<std::string> watchdog_stall(const EncodeBeat& beat);

}  // namespace tandra::output
