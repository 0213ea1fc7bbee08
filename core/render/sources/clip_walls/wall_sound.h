#pragma once
// The sound of a wall's focused or highlighted tile, mixed block by block into the wall
// source's audio: interleaved stereo 32-bit float at 48000 Hz.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra::render::clip_walls {

inline constexpr int64_t wall_sound_rate = 48000;
inline constexpr int64_t max_wall_sound_frames = 9600;  // 200 ms
inline constexpr int64_t wall_sound_fade_ms = 500;

// The playback rate of every tile: a finite positive "speed" setting, anything else 1.
double wall_playback_speed(double speed);

// The gain a sound tile heads for: 1 at once when its focus or highlight time is 0, else the
// smootherstep of the time since then over 500 ms.
float sound_target_gain(int64_t focus_at_ms, int64_t now_ms);

// With no sound tile: the last gain falling linearly to 0 over 500 ms since the last block.
float sound_fade_gain(float last_gain, int64_t last_audio_ms, int64_t now_ms);

// The time a block covers: from the last block's end when that is set (not 0) and less than
// 201 ms back, else the last 17 ms.
struct SoundSpan {
    int64_t start_ms = 0;
    int64_t end_ms = 0;

    friend bool operator==(const SoundSpan&, const SoundSpan&) = default;
};
SoundSpan sound_block_span(int64_t last_audio_ms, int64_t now_ms);

// span / 1000 x 48000 frames, truncated, 0 to 9600.
int64_t sound_block_frames(const SoundSpan& span);

// One block of the clip's sound. `samples` is the clip's interleaved stereo sound;
// `clip_start_ms` is the frame time at which the clip's position 0 lies. The source frame for
// output frame i is (s + trunc(i x speed)) modulo the clip's frame count, s the frame at the
// span's start; every offset is brought into the clip by a Euclidean modulo, so no speed or time
// reads outside the samples. The gain ramps from `from_gain` to `to_gain` across the block.
// Empty for fewer than one frame of sound or a block of no frames.
std::vector<float> mix_wall_sound_block(std::span<const float> samples, int64_t clip_start_ms,
                                        const SoundSpan& span, double speed, float from_gain,
                                        float to_gain);

}  // namespace tandra::render::clip_walls
