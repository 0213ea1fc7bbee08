#pragma once
// The wall-clock instant of a frame from its media time: the first frame of a session fixes the
// origin (now minus its media time, or the clock's start when that would come before it), and
// every frame, sound or picture, is the origin plus its media time. The origin holds for the
// whole session.

#include <cstdint>
#include <optional>

#include "webrtc/wire/instant.h"

namespace tandra::whip {

webrtc::Instant frame_wall_time(std::optional<webrtc::Instant>& origin, uint64_t media_time,
                                uint32_t clock_rate, webrtc::Instant now);

}  // namespace tandra::whip
