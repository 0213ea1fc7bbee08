#pragma once
// How many bytes a replay buffer of a given length is expected to need: the length (at most
// 300 s) plus a margin of at least 1 s, at the video's bit rate and 192 kbit/s for each sound
// track (at least one counted). Live control reports the same estimate.

#include <cstdint>

namespace tandra::output {

uint64_t replay_budget_bytes(uint32_t seconds, uint32_t video_kbps, uint64_t audio_tracks,
                             uint32_t margin_seconds);

}  // namespace tandra::output
