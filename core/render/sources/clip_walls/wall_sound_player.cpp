#include "render/sources/clip_walls/wall_sound_player.h"

#include <utility>
#include <variant>

#include "render/sources/clip_walls/wall_sound.h"

namespace tandra::render::clip_walls {

std::vector<float> step_wall_sound(WallSoundState& state, const std::optional<SoundChoice>& choice,
                                   std::optional<int64_t> player_start_ms, double speed,
                                   int64_t now_ms, const DecodeClipSound& decode) {
    float gain = 0;
    if (choice) {
        if (state.clip != choice->clip) {
            state.samples.reset();
            state.clip = choice->clip;
            state.job.emplace(start_one_shot_job(
                state.decoder, [decode, path = choice->clip] { return decode(path); }));
        }
        gain = choice->target_gain;
    } else {
        gain = sound_fade_gain(state.last_gain, state.last_audio_ms, now_ms);
    }
    if (state.job) {
        auto polled = state.job->poll();
        if (auto* samples = std::get_if<std::vector<float>>(&polled)) {
            state.samples = samples->size() >= 2
                                ? std::make_shared<const std::vector<float>>(std::move(*samples))
                                : nullptr;
            state.job.reset();
        } else if (std::holds_alternative<JobGone>(polled)) {
            state.job.reset();
        }
    }
    const SoundSpan span = sound_block_span(state.last_audio_ms, now_ms);
    const float from_gain = state.last_gain;
    state.last_audio_ms = now_ms;
    state.last_gain = gain;
    if ((from_gain <= 0 && gain <= 0) || !state.samples || !player_start_ms) {
        return {};
    }
    return mix_wall_sound_block(*state.samples, *player_start_ms, span, speed, from_gain, gain);
}

}  // namespace tandra::render::clip_walls
