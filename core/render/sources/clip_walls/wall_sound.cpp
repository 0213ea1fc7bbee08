#include "render/sources/clip_walls/wall_sound.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render::clip_walls {
namespace {

// The result lies in [0, divisor) for any sign of `value`.
int64_t euclidean_mod(int64_t value, int64_t divisor) {
    const int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

}  // namespace

double wall_playback_speed(double speed) {
    return std::isfinite(speed) && speed > 0 ? speed : 1.0;
}

float sound_target_gain(int64_t focus_at_ms, int64_t now_ms) {
    if (focus_at_ms == 0) {
        return 1.0f;
    }
    const double t = std::clamp(static_cast<double>(now_ms - focus_at_ms) /
                                    static_cast<double>(wall_sound_fade_ms),
                                0.0, 1.0);
    return static_cast<float>(t * t * t * (t * (t * 6 - 15) + 10));
}

float sound_fade_gain(float last_gain, int64_t last_audio_ms, int64_t now_ms) {
    const double fallen = static_cast<double>(now_ms - last_audio_ms) /
                          static_cast<double>(wall_sound_fade_ms);
    return static_cast<float>(std::max(0.0, static_cast<double>(last_gain) - fallen));
}

SoundSpan sound_block_span(int64_t last_audio_ms, int64_t now_ms) {
    if (last_audio_ms != 0 && now_ms - last_audio_ms < 201) {
        return {last_audio_ms, now_ms};
    }
    return {now_ms - 17, now_ms};
}

int64_t sound_block_frames(const SoundSpan& span) {
    const int64_t frames = (span.end_ms - span.start_ms) * wall_sound_rate / 1000;
    return std::clamp<int64_t>(frames, 0, max_wall_sound_frames);
}

std::vector<float> mix_wall_sound_block(std::span<const float> samples, int64_t clip_start_ms,
                                        const SoundSpan& span, double speed, float from_gain,
                                        float to_gain) {
    const int64_t clip_frames = static_cast<int64_t>(samples.size() / 2);
    const int64_t frames = sound_block_frames(span);
    if (clip_frames < 1 || frames < 1) {
        return {};
    }
    speed = wall_playback_speed(speed);
    const double since_start = static_cast<double>(std::max<int64_t>(span.start_ms - clip_start_ms, 0));
    const int64_t start = euclidean_mod(
        saturating_to_int<int64_t>(since_start / 1000.0 * speed * wall_sound_rate), clip_frames);
    std::vector<float> block(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t step =
            euclidean_mod(saturating_to_int<int64_t>(static_cast<double>(i) * speed), clip_frames);
        const auto source = static_cast<size_t>(euclidean_mod(start + step, clip_frames));
        const float gain = static_cast<float>(i) / static_cast<float>(frames) * (to_gain - from_gain) +
                           from_gain;
        block[static_cast<size_t>(i) * 2] = samples[source * 2] * gain;
        block[static_cast<size_t>(i) * 2 + 1] = samples[source * 2 + 1] * gain;
    }
    return block;
}

}  // namespace tandra::render::clip_walls
