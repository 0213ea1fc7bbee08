#include "audio/filters/limiter_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"

namespace tandra::audio {

namespace {

// Four phases to a register, two registers for the eight.
constexpr std::size_t lanes = interpolation_phases / 2;
using Lanes = float __attribute__((vector_size(lanes * sizeof(float))));

// A lane's products are summed twice, as they are and as magnitudes: the sum of the positive
// products is (magnitudes + sum) / 2 and of the negative ones (magnitudes - sum) / 2, so the
// larger of the two is (magnitudes + |sum|) / 2. A history sample that is not a number is
// stored as 0, so such a product adds nothing.
inline Lanes magnitude(Lanes v) {
    using Bits = int32_t __attribute__((vector_size(lanes * sizeof(float))));
    Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

LimiterFilter::LimiterFilter(const FilterEntry& entry) : state_(std::make_unique<LimiterState>()) {
    const std::array<InterpolationPhase, interpolation_phases> bank = interpolation_bank();
    for (std::size_t p = 0; p < interpolation_phases; ++p) {
        float magnitude = 0.0f;
        for (std::size_t t = 0; t < interpolation_taps; ++t) {
            state_->phase_taps[t][p] = bank[p][t];
            magnitude += std::fabs(bank[p][t]);
        }
        state_->tap_bound = std::max(state_->tap_bound, magnitude);
    }
    retune(entry);
}

void LimiterFilter::retune(const FilterEntry& entry) {
    const float ceiling_db = std::max(finite_or(setting(entry, 0), -1.0f), -60.0f);
    state_->ceiling = ceiling_db > 0.0f ? 1.0f : db_to_gain(ceiling_db);
    state_->release_coef =
        smoothing_coefficient(std::max(finite_or(setting(entry, 1), 60.0f), 0.01f));
}

void LimiterFilter::reset() {
    LimiterState& s = *state_;
    s.history = {};
    s.history_next = 0;
    s.delay = {};
    s.window_head = 0;
    s.window_count = 0;
    s.frame_counter = 0;
    s.gain = 1.0f;
    s.reduction = 0.0f;
}

// The frame's peak estimate: its own larger magnitude, and for each of the eight phases between
// samples and each channel the sums of the positive and of the negative products over the
// history, which bound every value the signal takes between its samples.
float LimiterFilter::incoming_peak(float left, float right, bool between_samples) {
    LimiterState& s = *state_;
    float peak = std::fmax(std::fabs(left), std::fabs(right));  // a channel not a number: the other
    if (std::isnan(peak)) {
        peak = 0.0f;
    }
    constexpr std::size_t taps = interpolation_taps;
    const float in[2] = {std::isnan(left) ? 0.0f : left, std::isnan(right) ? 0.0f : right};
    for (std::size_t c = 0; c < 2; ++c) {
        s.history[c][s.history_next] = in[c];
        s.history[c][s.history_next + taps] = in[c];
    }
    if (between_samples) {
        // Each lane adds its products in tap order, as a plain loop over one phase would.
        for (std::size_t c = 0; c < 2; ++c) {
            const float* window = s.history[c].data() + s.history_next + 1;  // oldest first
            Lanes sum_low{};
            Lanes sum_high{};
            Lanes magnitudes_low{};
            Lanes magnitudes_high{};
            for (std::size_t t = 0; t < taps; ++t) {
                Lanes tap_low;
                Lanes tap_high;
                std::memcpy(&tap_low, s.phase_taps[t].data(), sizeof tap_low);
                std::memcpy(&tap_high, s.phase_taps[t].data() + lanes, sizeof tap_high);
                const Lanes low = tap_low * window[t];
                const Lanes high = tap_high * window[t];
                sum_low += low;
                sum_high += high;
                magnitudes_low += magnitude(low);
                magnitudes_high += magnitude(high);
            }
            const Lanes larger_low = (magnitudes_low + magnitude(sum_low)) * 0.5f;
            const Lanes larger_high = (magnitudes_high + magnitude(sum_high)) * 0.5f;
            for (std::size_t p = 0; p < lanes; ++p) {
                for (const float estimate : {larger_low[p], larger_high[p]}) {
                    // Infinite samples of both signs sum to not a number: as loud as can be.
                    if (!(estimate <= peak)) {
                        peak = std::isnan(estimate) ? std::numeric_limits<float>::infinity()
                                                    : estimate;
                    }
                }
            }
        }
    }
    s.history_next = (s.history_next + 1) % taps;
    return peak;
}

void LimiterFilter::process(std::span<float, block_samples> block, bool, const Block*) {
    LimiterState& s = *state_;
    const std::size_t capacity = s.window.size();
    const float held = s.ceiling * limiter_margin;
    // The estimates between samples are summed only where they could pull the gain down: every
    // history of a stretch of 32 frames holds samples of the stretch or of the history before
    // it, and an estimate that stays under the held ceiling leaves the target at 1 whatever it
    // is. A thousandth to spare covers the rounding of the sums.
    constexpr std::size_t stretch = 32;
    bool between_samples = true;
    for (std::size_t k = 0; k < period_frames; ++k) {
        if (k % stretch == 0) {
            float loudest = 0.0f;
            for (std::size_t i = 2 * k; i < 2 * std::min(k + stretch, period_frames); ++i) {
                loudest = std::max(loudest, std::fabs(block[i]));  // input still: not yet written
            }
            for (const std::array<float, 2 * interpolation_taps>& history : s.history) {
                for (float sample : history) {
                    loudest = std::max(loudest, std::fabs(sample));
                }
            }
            between_samples = !(loudest * s.tap_bound * 1.001f <= held);
        }
        const float left = block[2 * k];
        const float right = block[2 * k + 1];
        const float peak = incoming_peak(left, right, between_samples);
        const uint64_t now = s.frame_counter;

        // Estimates older than the window leave at the front; those no higher than the new one
        // can never be the highest again and leave at the back.
        while (s.window_count > 0 && now - s.window[s.window_head].frame > limiter_look_ahead) {
            s.window_head = (s.window_head + 1) % capacity;
            --s.window_count;
        }
        while (s.window_count > 0 &&
               peak >= s.window[(s.window_head + s.window_count - 1) % capacity].peak) {
            --s.window_count;
        }
        s.window[(s.window_head + s.window_count) % capacity] = {now, peak};
        ++s.window_count;

        const float highest = s.window[s.window_head].peak;
        const float target = std::min(held / std::max(highest, 1e-20f), 1.0f);
        // Instant attack, release towards 1. Kept as the distance to 1, which shrinks by the
        // release coefficient: so in single precision the gain does come back to exactly 1
        // (coef x gain + (1 - coef) stalls a little under it, where the step is under half a
        // unit of the last place).
        s.reduction = std::max(s.release_coef * s.reduction, 1.0f - target);
        s.gain = 1.0f - s.reduction;

        // Out comes the frame of 240 frames ago, which the window still covers.
        float* slot = s.delay.data() + 2 * (now % limiter_look_ahead);
        block[2 * k] = slot[0] * s.gain;
        block[2 * k + 1] = slot[1] * s.gain;
        slot[0] = left;
        slot[1] = right;
        s.frame_counter = now + 1;
    }
}

}  // namespace tandra::audio
