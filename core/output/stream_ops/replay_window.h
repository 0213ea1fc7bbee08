#pragma once
// The packets of a replay buffer that a clip takes: from a start position on for video, and the
// other packets that overlap the clip's span.

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "output/replay/replay_buffer.h"

namespace tandra::output {

// Walks the held packets oldest first, counting positions from 0: a video packet is taken at or
// after `first_video`; any other when it overlaps the window by more than 1e-9 s (ends after
// `window_start` + 1e-9 and starts before `window_end` − 1e-9). Each taken packet is a new
// reference to the same payload, with its stream, time base, times and flags; FFmpeg's text when
// it has no memory for one.
std::expected<std::vector<ReplayPacket>, std::string> replay_packets_in_window(
    const ReplayBuffer& buffer, double window_start, double window_end, size_t first_video);

}  // namespace tandra::output
