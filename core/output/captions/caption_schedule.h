#pragma once
// The per-frame caption scheduler: at most one byte pair per video packet and at most 30 pairs a
// second of video time, the last word of an unfinished caption held back half a second in case
// the next revision changes it, and the shown caption erased after 10 s without new text.

#include <cstdint>
#include <optional>
#include <vector>

#include "output/captions/caption_queue.h"

namespace tandra::output {

// 1/30 s less a microsecond, so that frames at exactly 30 a second all take a pair.
inline constexpr double caption_pair_spacing = 1.0 / 30.0 - 1e-6;
inline constexpr double caption_hold_seconds = 0.5;

// The pair for a video packet at `video_time` seconds, or none.
std::optional<BytePair> next_caption_pair(CaptionState& state, double video_time);

// The SEI NAL unit for a video packet at `video_time` seconds, or none. Holds the queue's state
// lock for the choice of the pair only; the message is built after.
std::optional<std::vector<uint8_t>> next_caption_nal(CaptionQueue& queue, double video_time);

}  // namespace tandra::output
