#include "audio/noise_gate_filter.h"

#include <algorithm>
#include <cmath>

#include "audio/filter_kinds.h"
#include "audio/filter_settings.h"

namespace tandra::audio {

namespace {

// Gain change per frame for a ramp of `ms`; not a number counts as one frame.
float ramp_step(float ms) {
    const float frames = ms / 1000.0f * 48000.0f;
    return 1.0f / (std::isnan(frames) ? 1.0f : std::max(1.0f, frames));
}

}  // namespace

NoiseGateFilter::NoiseGateFilter(const FilterEntry& entry) { retune(entry); }

void NoiseGateFilter::retune(const FilterEntry& entry) {
    NoiseGateState& s = state_;
    s.open_level = db_to_gain(setting(entry, 0));
    s.close_level = db_to_gain(setting(entry, 1));
    s.attack_step = ramp_step(setting(entry, 2));
    s.hold_seconds = setting(entry, 3) / 1000.0f;
    s.release_step = ramp_step(setting(entry, 4));
    s.decay_step = (s.open_level - s.close_level) / 640.0f;
}

void NoiseGateFilter::reset() {
    state_.gain = 0.0f;
    state_.envelope = 0.0f;
    state_.closed_seconds = 0.0f;
    state_.open = false;
}

void NoiseGateFilter::process(std::span<float, block_samples> block, bool, const Block*) {
    NoiseGateState& s = state_;
    constexpr float frame_seconds = 1.0f / 48000.0f;
    for (std::size_t k = 0; k < period_frames; ++k) {
        float level = std::max(std::fabs(block[2 * k]), std::fabs(block[2 * k + 1]));
        if (!std::isfinite(level)) {
            level = 0.0f;
        }
        // The envelope follows a rise at once and falls at most one decay step a frame.
        s.envelope = std::max(level, s.envelope - std::max(s.decay_step, 0.0f));
        if (s.envelope >= s.open_level) {
            s.open = true;
            s.closed_seconds = 0.0f;
        } else if (s.open && s.envelope < s.close_level) {
            s.closed_seconds += frame_seconds;
            if (!(s.closed_seconds < s.hold_seconds)) {
                s.open = false;
            }
        }
        s.gain = s.open ? std::min(1.0f, s.gain + s.attack_step)
                        : std::max(0.0f, s.gain - s.release_step);
        block[2 * k] *= s.gain;
        block[2 * k + 1] *= s.gain;
    }
}

}  // namespace tandra::audio
