// The compressor and the expander: one detector, one gain computer, the gain applied per frame.

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/filters/dynamics_filter.h"
#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"
#include "audio/filters/larger_magnitude.h"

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

namespace {

// The gain computer's numbers that stay the same for a whole block, each worked out as the
// computer's formulas do.
struct GainComputer {
    explicit GainComputer(const DynamicsState& s)
        : threshold_db(s.threshold_db),
          expander_slope(s.ratio - 1.0f),
          slope(1.0f / s.ratio - 1.0f),
          knee_db(s.knee_db),
          half_knee(s.knee_db * 0.5f),
          twice_knee(2.0f * s.knee_db),
          expander(s.expander) {}

    float change_db(float level_db) const {
        const float over = level_db - threshold_db;
        if (expander) {
            // Below the threshold the level falls `ratio` times faster; never more than 96 dB.
            return over >= 0.0f ? 0.0f : std::max(expander_slope * over, -96.0f);
        }
        if (knee_db > 0.0f && std::fabs(over) <= half_knee) {
            const float into = over + half_knee;
            return into * into * slope / twice_knee;
        }
        return over > half_knee ? slope * over : 0.0f;
    }

    float threshold_db, expander_slope, slope, knee_db, half_knee, twice_knee;
    bool expander;
};

// The detector over the frames' levels, which it replaces by the envelope after each frame.
// With `guarded` a detector that is no longer finite starts again from silence on that frame;
// without, it is left so (it then stays so to the block's end, which tells).
template <bool guarded>
void detect(std::array<float, period_frames>& levels, float& mean_square, float& envelope,
            float attack_coef, float release_coef, bool rms) {
    for (float& frame : levels) {
        float level = frame;
        if (rms) {
            // Mean square over a 10 ms window.
            mean_square = 0.0020811558f * level * level + 0.99791884f * mean_square;
            if (mean_square < 1e-20f) {
                mean_square = 0.0f;
            }
            level = std::sqrt(mean_square);
        }
        // Both candidates, then the one of the coefficient that applies: the same numbers as
        // choosing the coefficient first, without a branch that the level's rise and fall
        // would mispredict.
        const float attacked = attack_coef * envelope + (1.0f - attack_coef) * level;
        const float released = release_coef * envelope + (1.0f - release_coef) * level;
        envelope = level > envelope ? attacked : released;
        envelope = envelope < 1e-20f ? 0.0f : envelope;  // silence decays to exact zero
        if (guarded && (!std::isfinite(envelope) || !std::isfinite(mean_square))) {
            // A frame of two channels that are not numbers, or an infinite one, would hold the
            // detector there for good: it starts again from silence instead.
            envelope = 0.0f;
            mean_square = 0.0f;
        }
        frame = envelope;
    }
}

}  // namespace

float DynamicsFilter::gain_change_db(float level_db) const {
    return GainComputer(state_).change_db(level_db);
}

// In three passes: the detector frame by frame, then the gain of each frame from its envelope
// alone (the logarithm and power of one frame no longer wait for the frame before), then the
// gains applied.
void DynamicsFilter::process(std::span<float, block_samples> block, bool, const Block* sidechain) {
    DynamicsState& s = state_;
    const float* key = sidechain ? sidechain->data() : block.data();
    std::array<float, period_frames> envelopes;
    for (std::size_t k = 0; k < period_frames; ++k) {
        // The larger magnitude; a channel that is not a number is passed over.
        envelopes[k] = larger_magnitude(key[2 * k], key[2 * k + 1]);
    }
    // Once not finite the detector stays so (its coefficients are between 0 and 1, levels are
    // never negative), so a block that ends finite never needed the guard; one that does not
    // runs again with it.
    const std::array<float, period_frames> levels = envelopes;
    float mean_square = s.mean_square;
    float envelope = s.envelope;
    detect<false>(envelopes, mean_square, envelope, s.attack_coef, s.release_coef, s.rms);
    if (!std::isfinite(envelope) || !std::isfinite(mean_square)) {
        envelopes = levels;
        mean_square = s.mean_square;
        envelope = s.envelope;
        detect<true>(envelopes, mean_square, envelope, s.attack_coef, s.release_coef, s.rms);
    }
    s.mean_square = mean_square;
    s.envelope = envelope;

    std::array<float, period_frames>& gains = envelopes;  // each frame's envelope, then gain
    const float makeup_gain = s.makeup_gain;
    const GainComputer computer(s);
    float gain_db = s.last_gain_db;
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float frame_envelope = envelopes[k];
        // Where the computer asks for no change the logarithms are not needed.
        const bool unchanged =
            s.expander ? frame_envelope >= quiet_edge_ : frame_envelope <= loud_edge_;
        if (unchanged) {
            gain_db = 0.0f;
        } else {
            const float level_db = 20.0f * std::log10(std::max(frame_envelope, 1e-20f));
            gain_db = computer.change_db(level_db);
        }
        gains[k] = gain_db == 0.0f ? makeup_gain : db_to_gain(gain_db) * makeup_gain;
    }
    s.last_gain_db = gain_db;
    for (std::size_t k = 0; k < period_frames; ++k) {
        block[2 * k] *= gains[k];
        block[2 * k + 1] *= gains[k];
    }
}

void DynamicsFilter::reset() {
    state_.mean_square = 0.0f;
    state_.envelope = 0.0f;
    state_.last_gain_db = 0.0f;
}

}  // namespace tandra::audio
