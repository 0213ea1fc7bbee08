#include "audio/filters/noise_gate_filter.h"

#include <algorithm>
#include <cmath>

#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"
#include "audio/filters/larger_magnitude.h"

namespace tandra::audio {

namespace {

// Gain change per frame for a ramp of `ms`; not a number counts as one frame.
float ramp_step(float ms) {
    const float frames = ms / 1000.0f * 48000.0f;
    return 1.0f / (std::isnan(frames) ? 1.0f : std::max(1.0f, frames));
}

}  // namespace

NoiseGateFilter::NoiseGateFilter(const FilterEntry& entry) {
    retune(entry);
}

void NoiseGateFilter::retune(const FilterEntry& entry) {
    NoiseGateState& s = state_;
    s.open_level = db_to_gain(setting(entry, 0));
    s.close_level = db_to_gain(setting(entry, 1));
    s.attack_step = ramp_step(setting(entry, 2));
    s.hold_seconds = setting(entry, 3) / 1000.0f;
    s.release_step = ramp_step(setting(entry, 4));
    s.level_decay = (s.open_level - s.close_level) / 640.0f;
}

void NoiseGateFilter::reset() {
    state_.gain = 0.0f;
    state_.level = 0.0f;
    state_.hold_timer = 0.0f;
    state_.open = false;
}

void NoiseGateFilter::process(std::span<float, block_samples> block, bool, const Block*) {
    NoiseGateState& s = state_;
    constexpr float frame_seconds = 1.0f / 48000.0f;
    // The running numbers in locals, which the writes to the block cannot alias.
    const float open_level = s.open_level;
    const float close_level = s.close_level;
    const float attack_step = s.attack_step;
    const float release_step = s.release_step;
    const float level_decay = s.level_decay;
    const float hold_seconds = s.hold_seconds;
    float gain = s.gain;
    float level = s.level;
    float hold_timer = s.hold_timer;
    bool open = s.open;
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float x = larger_magnitude(block[2 * k], block[2 * k + 1]);
        if (!open && x > open_level) {
            open = true;
        }
        // The close test reads the level carried from the frame before, so one loud frame
        // after silence opens the gate and shuts it again.
        const bool closes = open && close_level > level;
        // std::fmax(x, level): x is +0 or more, and the level never -0.
        level = (x > level || level != level ? x : level) - level_decay;
        if (closes) {
            open = false;
            hold_timer = 0.0f;
        }
        if (open) {
            gain = std::min(gain + attack_step, 1.0f);
        } else {
            hold_timer += frame_seconds;
            if (hold_timer > hold_seconds) {
                gain = std::max(gain - release_step, 0.0f);
            }
        }
        block[2 * k] *= gain;
        block[2 * k + 1] *= gain;
    }
    s.gain = gain;
    s.hold_timer = hold_timer;
    s.open = open;
    s.level = std::isfinite(level) ? level : 0.0f;  // an infinite frame would hold it open for good
}

}  // namespace tandra::audio
