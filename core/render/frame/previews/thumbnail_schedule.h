#pragma once
// When each frame of a thumbnail strip lies in the transition: a short still at both ends, and
// the stinger's frame and cut at that moment.

#include <cstdint>
#include <optional>

namespace tandra::render::previews {

// clamp(i / (n - 1) x 1.3 - 0.15, 0, 1) for frame i of n (n at least 2).
double thumbnail_progress(uint32_t frame, uint32_t frames);

// p x duration in whole milliseconds (truncated); the duration is at least 1 ms.
uint64_t thumbnail_time_ms(double progress, uint64_t duration_ms);

// The stinger frame shown at progress p: min(count - 1, floor(p x count)); count at least 1.
uint32_t stinger_frame_index(double progress, uint32_t count);

// Where a stinger cuts from A to B, in milliseconds: the point as given, or a point in frames at
// the stinger's frame rate (30 when unknown or not a positive number).
double stinger_cut_ms(double point, bool in_frames, std::optional<double> frame_rate);

// A cut shows B from the midpoint on.
inline bool cut_shows_b(double progress) {
    return progress >= 0.5;
}

}  // namespace tandra::render::previews
