// The compressor and the expander: one detector, one gain computer, the gain applied per frame.

#include <algorithm>
#include <cmath>

#include "audio/filters/dynamics_filter.h"
#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"

namespace tandra::audio {

DynamicsFilter::DynamicsFilter(const FilterEntry& entry, bool expander)
    : kind_(expander ? "expander" : "compressor") {
    state_.expander = expander;
    retune(entry);
}

void DynamicsFilter::retune(const FilterEntry& entry) {
    DynamicsState& s = state_;
    s.ratio = std::clamp(finite_or(setting(entry, 0), 4.0f), 1.0f, 100.0f);
    s.threshold_db = std::clamp(finite_or(setting(entry, 1), -18.0f), -96.0f, 0.0f);
    s.attack_coef = smoothing_coefficient(std::max(finite_or(setting(entry, 2), 60.0f), 0.01f));
    s.release_coef = smoothing_coefficient(std::max(finite_or(setting(entry, 3), 60.0f), 0.01f));
    s.makeup_gain = db_to_gain(std::clamp(finite_or(setting(entry, 4), 0.0f), -60.0f, 60.0f));
    if (s.expander) {
        s.knee_db = 0.0f;
        s.rms = setting(entry, 5) != 0.0f && std::isfinite(setting(entry, 5));
    } else {
        s.knee_db = std::clamp(finite_or(setting(entry, 5), 0.0f), 0.0f, 30.0f);
        s.rms = false;
    }
    // A little inside the edges, so that rounding never skips a change the computer would make.
    loud_edge_ = db_to_gain(s.threshold_db - s.knee_db * 0.5f - 0.01f);
    quiet_edge_ = db_to_gain(s.threshold_db + 0.01f);
}

float DynamicsFilter::gain_change_db(float level_db) const {
    const DynamicsState& s = state_;
    const float over = level_db - s.threshold_db;
    if (s.expander) {
        // Below the threshold the level falls `ratio` times faster; never more than 96 dB.
        return over >= 0.0f ? 0.0f : std::max((s.ratio - 1.0f) * over, -96.0f);
    }
    const float slope = 1.0f / s.ratio - 1.0f;
    const float half_knee = s.knee_db * 0.5f;
    if (s.knee_db > 0.0f && std::fabs(over) <= half_knee) {
        const float into = over + half_knee;
        return into * into * slope / (2.0f * s.knee_db);
    }
    return over > half_knee ? slope * over : 0.0f;
}

void DynamicsFilter::process(std::span<float, block_samples> block, bool, const Block* sidechain) {
    DynamicsState& s = state_;
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float* key = sidechain ? sidechain->data() + 2 * k : block.data() + 2 * k;
        // The larger magnitude; a channel that is not a number is passed over.
        float level = std::fmax(std::fabs(key[0]), std::fabs(key[1]));
        if (s.rms) {
            // Mean square over a 10 ms window.
            s.mean_square = 0.0020811558f * level * level + 0.99791884f * s.mean_square;
            if (s.mean_square < 1e-20f) {
                s.mean_square = 0.0f;
            }
            level = std::sqrt(s.mean_square);
        }
        const float coef = level > s.envelope ? s.attack_coef : s.release_coef;
        s.envelope = coef * s.envelope + (1.0f - coef) * level;
        if (s.envelope < 1e-20f) {
            s.envelope = 0.0f;  // silence decays to exact zero, never to denormals
        }
        if (!std::isfinite(s.envelope) || !std::isfinite(s.mean_square)) {
            // A frame of two channels that are not numbers, or an infinite one, would hold the
            // detector there for good: it starts again from silence instead.
            s.envelope = 0.0f;
            s.mean_square = 0.0f;
        }
        // Where the computer asks for no change the logarithms are not needed.
        const bool unchanged = s.expander ? s.envelope >= quiet_edge_ : s.envelope <= loud_edge_;
        if (unchanged) {
            s.last_gain_db = 0.0f;
        } else {
            const float level_db = 20.0f * std::log10(std::max(s.envelope, 1e-20f));
            s.last_gain_db = gain_change_db(level_db);
        }
        const float gain =
            s.last_gain_db == 0.0f ? s.makeup_gain : db_to_gain(s.last_gain_db) * s.makeup_gain;
        block[2 * k] *= gain;
        block[2 * k + 1] *= gain;
    }
}

void DynamicsFilter::reset() {
    state_.mean_square = 0.0f;
    state_.envelope = 0.0f;
    state_.last_gain_db = 0.0f;
}

}  // namespace tandra::audio
