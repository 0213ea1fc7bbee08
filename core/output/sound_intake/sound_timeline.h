#pragma once
// Where one sound encoder's blocks land on the encode's timeline. Position 0 is the instant of
// the encode's first picture; positions count samples at 48000 a second. Only a track's first
// block is placed by its instant; every later one by its sequence number, 480 samples a step,
// so the sound never drifts against the pictures by the blocks' own timing jitter.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace tandra::output {

inline constexpr uint32_t sound_rate = 48000;
inline constexpr uint32_t block_frames = 480;

// One 10 ms block of a track: interleaved stereo floats.
struct SoundBlockView {
    uint64_t sequence = 0;
    std::span<const float> samples;
    std::optional<std::chrono::steady_clock::time_point> made_at;
};

struct SoundTimeline {
    bool placed = false;
    uint64_t first_sequence = 0;
    int64_t base_offset = 0;  // the first block's position; negative when before the start
    std::deque<float> left;
    std::deque<float> right;
    int64_t sent = 0;  // samples given to the encoder: the next frame's presentation time
    bool packed = false;  // Opus takes interleaved samples; AAC planar
    // Whole frames are encoded no further than this position (unset: as far as samples are
    // queued): sound waits for the pictures, so a recording's sound can end where they end.
    std::optional<int64_t> until;
};

// Queues the block's samples after what is queued: silence first for a gap (at most one second's
// worth a block, so a long gap closes over several blocks), its frames before position 0 cut off.
// False when nothing was queued: the block lies wholly before the start, or overlaps what is
// already queued or encoded (a block handed twice).
bool place_sound_block(SoundTimeline& timeline, const SoundBlockView& block,
                       std::optional<std::chrono::steady_clock::time_point> video_epoch);

// Lets go of the queued samples from position `end` on; what was encoded already stays.
void cut_sound_at(SoundTimeline& timeline, int64_t end);

}  // namespace tandra::output
