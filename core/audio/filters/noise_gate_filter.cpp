#include "audio/filters/noise_gate_filter.h"

#include <algorithm>
#include <cmath>

#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"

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
    for (std::size_t k = 0; k < period_frames; ++k) {
        // The larger magnitude; a channel that is not a number is passed over.
        const float x = std::fmax(std::fabs(block[2 * k]), std::fabs(block[2 * k + 1]));
        if (!s.open && x > s.open_level) {
            s.open = true;
        }
        // The close test reads the level carried from the frame before, so one loud frame
        // after silence opens the gate and shuts it again.
        const bool closes = s.open && s.close_level > s.level;
        s.level = std::fmax(x, s.level) - s.level_decay;
        if (closes) {
            s.open = false;
            s.hold_timer = 0.0f;
        }
        if (s.open) {
            s.gain = std::min(s.gain + s.attack_step, 1.0f);
        } else {
            s.hold_timer += frame_seconds;
            if (s.hold_timer > s.hold_seconds) {
                s.gain = std::max(s.gain - s.release_step, 0.0f);
            }
        }
        block[2 * k] *= s.gain;
        block[2 * k + 1] *= s.gain;
    }
    if (!std::isfinite(s.level)) {
        s.level = 0.0f;  // an infinite frame would hold the gate open for good
    }
}

}  // namespace tandra::audio
