#include "audio/filters/limiter_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"
#include "audio/filters/larger_magnitude.h"

namespace tandra::audio {

namespace {

// Four phases to a register, two registers for the eight.
constexpr std::size_t lanes = interpolation_phases / 2;
// The frame bound groups a window's samples by eights.
constexpr std::size_t group = 8;
static_assert(period_frames % group == 0 && group == 2 * lanes);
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

// Each channel's samples of a block and the 63 before, in groups of 8.
constexpr std::size_t line_length =
    (interpolation_taps - 1 + period_frames + group - 1) / group * group;
constexpr std::size_t groups = line_length / group;
// Each group's loudest positive or negative sample, by channel.
using Loudest = std::array<std::array<float, groups>, 2>;
// bound[r][m] is for frame m x 8 + r, whose window starts r samples into group m.
constexpr std::size_t starts = period_frames / group;
using Bounds = std::array<std::array<float, starts>, group>;

// The frames' bounds of their estimates between samples. Only bounds, with a thousandth to
// spare: they need not come out the same to the bit on every processor.
[[gnu::always_inline]] inline void sum_bounds(const LimiterState& s, const Loudest& positives,
                                              const Loudest& negatives, Bounds& bound) {
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t r = 0; r < group; ++r) {
            std::array<float, starts> positive_sum{};
            std::array<float, starts> negative_sum{};
            for (std::size_t j = 0; j < s.positive_weights.size(); ++j) {
                const float positive_weight = s.positive_weights[j][r];
                const float negative_weight = s.negative_weights[j][r];
                const float* positive = positives[c].data() + j;
                const float* negative = negatives[c].data() + j;
                for (std::size_t m = 0; m < starts; ++m) {
                    positive_sum[m] += positive_weight * positive[m] + negative_weight * negative[m];
                    negative_sum[m] += negative_weight * positive[m] + positive_weight * negative[m];
                }
            }
            for (std::size_t m = 0; m < starts; ++m) {
                bound[r][m] = std::max({bound[r][m], positive_sum[m], negative_sum[m]});
            }
        }
    }
}

void sum_bounds_narrow(const LimiterState& s, const Loudest& positives, const Loudest& negatives,
                       Bounds& bound) {
    sum_bounds(s, positives, negatives, bound);
}

// Eight at a time where the processor can.
[[gnu::target("avx2")]] void sum_bounds_wide(const LimiterState& s, const Loudest& positives,
                                             const Loudest& negatives, Bounds& bound) {
    sum_bounds(s, positives, negatives, bound);
}

}  // namespace

LimiterFilter::LimiterFilter(const FilterEntry& entry) : state_(std::make_unique<LimiterState>()) {
    const std::array<InterpolationPhase, interpolation_phases> bank = interpolation_bank();
    for (std::size_t p = 0; p < interpolation_phases; ++p) {
        for (std::size_t t = 0; t < interpolation_taps; ++t) {
            state_->phase_taps[t][p] = bank[p][t];
        }
    }
    for (std::size_t r = 0; r < group; ++r) {
        for (std::size_t p = 0; p < interpolation_phases; ++p) {
            std::array<double, interpolation_taps / group + 1> positive{};
            std::array<double, interpolation_taps / group + 1> negative{};
            for (std::size_t t = 0; t < interpolation_taps; ++t) {
                (bank[p][t] > 0.0f ? positive : negative)[(r + t) / group] +=
                    std::fabs(double{bank[p][t]});
            }
            for (std::size_t j = 0; j < positive.size(); ++j) {
                float& most_positive = state_->positive_weights[j][r];
                float& most_negative = state_->negative_weights[j][r];
                most_positive = std::max(most_positive, static_cast<float>(positive[j]));
                most_negative = std::max(most_negative, static_cast<float>(negative[j]));
            }
        }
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

namespace {

// The highest of the eight phases' estimates between samples over one channel's window of 64
// samples, oldest first: for each phase the larger of the sums of its positive and of its
// negative products, which bound every value the signal takes between its samples. Each lane
// adds its products in tap order, as a plain loop over one phase would. An estimate that is not
// a number (infinite samples of both signs) counts as infinitely loud.
float between_samples_peak(const LimiterState& s, const float* left, const float* right,
                           float peak) {
    Lanes sum[2][2]{};
    Lanes magnitudes[2][2]{};
    for (std::size_t t = 0; t < interpolation_taps; ++t) {
        Lanes tap_low;
        Lanes tap_high;
        std::memcpy(&tap_low, s.phase_taps[t].data(), sizeof tap_low);
        std::memcpy(&tap_high, s.phase_taps[t].data() + lanes, sizeof tap_high);
        const float sample[2] = {left[t], right[t]};
        for (std::size_t c = 0; c < 2; ++c) {
            const Lanes low = tap_low * sample[c];
            const Lanes high = tap_high * sample[c];
            sum[c][0] += low;
            sum[c][1] += high;
            magnitudes[c][0] += magnitude(low);
            magnitudes[c][1] += magnitude(high);
        }
    }
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t half = 0; half < 2; ++half) {
            const Lanes larger = (magnitudes[c][half] + magnitude(sum[c][half])) * 0.5f;
            for (std::size_t p = 0; p < lanes; ++p) {
                if (!(larger[p] <= peak)) {
                    peak = std::isnan(larger[p]) ? std::numeric_limits<float>::infinity()
                                                 : larger[p];
                }
            }
        }
    }
    return peak;
}

}  // namespace

void LimiterFilter::process(std::span<float, block_samples> block, bool, const Block*) {
    LimiterState& s = *state_;
    constexpr std::size_t taps = interpolation_taps;
    const std::size_t capacity = s.window.size();
    const float held = s.ceiling * limiter_margin;

    // Each channel's samples in a line, the 63 of the history before the block's, a sample
    // that is not a number as 0: the window of frame k is line[k] to line[k + 63].
    alignas(32) float line[2][line_length];
    std::array<float, period_frames> peaks;
    for (std::size_t c = 0; c < 2; ++c) {
        std::memcpy(line[c], s.history[c].data() + s.history_next + 1, (taps - 1) * sizeof(float));
        for (std::size_t k = 0; k < period_frames; ++k) {
            const float v = block[2 * k + c];
            line[c][taps - 1 + k] = std::isnan(v) ? 0.0f : v;
        }
        for (std::size_t i = taps - 1 + period_frames; i < line_length; ++i) {
            line[c][i] = 0.0f;
        }
    }
    for (std::size_t k = 0; k < period_frames; ++k) {
        // A channel not a number: the other.
        const float peak = larger_magnitude(block[2 * k], block[2 * k + 1]);
        peaks[k] = peak != peak ? 0.0f : peak;
    }

    // The estimates between samples are summed only where they could pull the gain down. A
    // phase's estimate is the larger of the sums of its positive and of its negative products;
    // bounding each sample by its group's loudest sample of its sign bounds both sums by the
    // groups' loudest samples weighted by the weights. Where the bound stays under the held
    // ceiling the frame's own peak stands in for the estimates: a stored peak under the
    // ceiling never decides a gain (a highest under it means a target of exactly 1). A
    // thousandth to spare covers the rounding.
    Loudest loudest_positive;
    Loudest loudest_negative;
    // Only bounds: the order the largest is found in does not matter.
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t g = 0; g < groups; ++g) {
            Lanes first;
            Lanes second;
            std::memcpy(&first, line[c] + g * group, sizeof first);
            std::memcpy(&second, line[c] + g * group + lanes, sizeof second);
            const Lanes zero{};
            const Lanes larger = first > second ? first : second;
            const Lanes smaller = first < second ? first : second;
            const Lanes positive = larger > zero ? larger : zero;
            const Lanes negative = smaller < zero ? -smaller : zero;
            loudest_positive[c][g] =
                std::max(std::max(positive[0], positive[1]), std::max(positive[2], positive[3]));
            loudest_negative[c][g] =
                std::max(std::max(negative[0], negative[1]), std::max(negative[2], negative[3]));
        }
    }
    Bounds bound{};
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        sum_bounds_wide(s, loudest_positive, loudest_negative, bound);
    } else {
        sum_bounds_narrow(s, loudest_positive, loudest_negative, bound);
    }
    // An infinite sample times a weight of 0 is not a number, which std::max may pass over:
    // with an infinite sample in the line every frame is summed in full.
    bool infinite = false;
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t g = 0; g < groups; ++g) {
            infinite = infinite || std::isinf(loudest_positive[c][g]) ||
                       std::isinf(loudest_negative[c][g]);
        }
    }
    for (std::size_t k = 0; k < period_frames; ++k) {
        if (infinite || !(bound[k % group][k / group] * 1.001f <= held)) {
            peaks[k] = between_samples_peak(s, line[0] + k, line[1] + k, peaks[k]);
        }
    }

    // The running numbers are kept in locals, which the writes to the block cannot alias.
    std::size_t head = s.window_head;
    std::size_t count = s.window_count;
    uint64_t now = s.frame_counter;
    float reduction = s.reduction;
    float gain = s.gain;
    const float release = s.release_coef;
    LimiterState::Peak* window = s.window.data();
    // A peak under the held ceiling never decides a gain, as above: it is kept as 0, so that
    // quiet sound leaves one entry in the window, not a staircase of falling peaks.
    bool quiet = true;  // every peak of the block and in the window kept as 0
    for (float& peak : peaks) {
        peak = peak > held ? peak : 0.0f;
        quiet = quiet && peak == 0.0f;
    }
    for (std::size_t i = 0; i < count; ++i) {
        quiet = quiet && window[(head + i) % capacity].peak == 0.0f;
    }
    std::size_t at = static_cast<std::size_t>(now % limiter_look_ahead);  // the delay's slot
    for (std::size_t k = 0; k < period_frames; ++k, ++now) {
        const float peak = peaks[k];
        if (quiet && k > 0) {
            // What the queue does then: after the first frame it holds one 0, a frame old,
            // which the new 0 replaces in place.
            window[head] = {now, peak};
        } else {
            // Estimates older than the window leave at the front; those no higher than the new
            // one can never be the highest again and leave at the back.
            while (count > 0 && now - window[head].frame > limiter_look_ahead) {
                head = head + 1 == capacity ? 0 : head + 1;
                --count;
            }
            while (count > 0 && peak >= window[(head + count - 1) % capacity].peak) {
                --count;
            }
            window[(head + count) % capacity] = {now, peak};
            ++count;
        }

        const float highest = window[head].peak;
        const float target = std::min(held / std::max(highest, 1e-20f), 1.0f);
        // Instant attack, release towards 1. Kept as the distance to 1, which shrinks by the
        // release coefficient: so in single precision the gain does come back to exactly 1
        // (coef x gain + (1 - coef) stalls a little under it, where the step is under half a
        // unit of the last place).
        reduction = std::max(release * reduction, 1.0f - target);
        gain = 1.0f - reduction;

        // Out comes the frame of 240 frames ago, which the window still covers.
        float* slot = s.delay.data() + 2 * at;
        at = at + 1 == limiter_look_ahead ? 0 : at + 1;
        const float left = block[2 * k];
        const float right = block[2 * k + 1];
        block[2 * k] = slot[0] * gain;
        block[2 * k + 1] = slot[1] * gain;
        slot[0] = left;
        slot[1] = right;
    }
    s.window_head = head;
    s.window_count = count;
    s.frame_counter = now;
    s.reduction = reduction;
    s.gain = gain;

    // The history keeps the last 64 samples, each written twice, as if written frame by frame.
    for (std::size_t k = period_frames - taps; k < period_frames; ++k) {
        const std::size_t at = (s.history_next + k) % taps;
        for (std::size_t c = 0; c < 2; ++c) {
            s.history[c][at] = line[c][taps - 1 + k];
            s.history[c][at + taps] = line[c][taps - 1 + k];
        }
    }
    s.history_next = (s.history_next + period_frames) % taps;
}

}  // namespace tandra::audio
