#include "audio/limiter_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/filter_kinds.h"
#include "audio/filter_settings.h"

namespace tandra::audio {

namespace {

// Four phases to a register, two registers for the eight.
constexpr std::size_t lanes = interpolation_phases / 2;
using Lanes = float __attribute__((vector_size(lanes * sizeof(float))));

}  // namespace

LimiterFilter::LimiterFilter(const FilterEntry& entry)
    : state_(std::make_unique<LimiterState>()) {
    const std::array<InterpolationPhase, interpolation_phases> bank = interpolation_bank();
    for (std::size_t p = 0; p < interpolation_phases; ++p) {
        float magnitude = 0.0f;
        for (std::size_t t = 0; t < interpolation_taps; ++t) {
            state_->taps[t][p] = bank[p][t];
            magnitude += std::fabs(bank[p][t]);
        }
        state_->tap_bound = std::max(state_->tap_bound, magnitude);
    }
    retune(entry);
}

void LimiterFilter::retune(const FilterEntry& entry) {
    state_->ceiling = db_to_gain(std::clamp(finite_or(setting(entry, 0), -1.0f), -60.0f, 0.0f));
    state_->release_coef =
        smoothing_coefficient(std::max(finite_or(setting(entry, 1), 60.0f), 0.01f));
}

void LimiterFilter::reset() {
    LimiterState& s = *state_;
    s.history = {};
    s.history_next = 0;
    s.delay = {};
    s.delay_head = 0;
    s.queue_head = 0;
    s.queue_length = 0;
    s.gain = 1.0f;
}

// The highest magnitude of the new frame: at the sample itself, and at the eighths of a sample
// around the middle of the history, where a signal can peak between two samples.
float LimiterFilter::incoming_peak(float left, float right, bool between_samples) {
    LimiterState& s = *state_;
    float peak = std::max(std::fabs(left), std::fabs(right));
    constexpr std::size_t taps = interpolation_taps;
    const float in[2] = {std::isfinite(left) ? left : 0.0f, std::isfinite(right) ? right : 0.0f};
    for (std::size_t c = 0; c < 2; ++c) {
        s.history[c][s.history_next] = in[c];
        s.history[c][s.history_next + taps] = in[c];
    }
    if (between_samples) {
        // The eight phases side by side, four to a register, both channels in one pass over
        // the taps: each lane adds its taps in the order a plain loop would, so the values are
        // the same as one phase at a time.
        const float* window_left = s.history[0].data() + s.history_next + 1;  // oldest first
        const float* window_right = s.history[1].data() + s.history_next + 1;
        Lanes left_low{};
        Lanes left_high{};
        Lanes right_low{};
        Lanes right_high{};
        for (std::size_t t = 0; t < taps; ++t) {
            Lanes tap_low;
            Lanes tap_high;
            std::memcpy(&tap_low, s.taps[t].data(), sizeof tap_low);
            std::memcpy(&tap_high, s.taps[t].data() + lanes, sizeof tap_high);
            left_low += tap_low * window_left[t];
            left_high += tap_high * window_left[t];
            right_low += tap_low * window_right[t];
            right_high += tap_high * window_right[t];
        }
        for (const Lanes& sums : {left_low, left_high, right_low, right_high}) {
            for (std::size_t p = 0; p < lanes; ++p) {
                peak = std::max(peak, std::fabs(sums[p]));
            }
        }
    }
    s.history_next = (s.history_next + 1) % taps;
    return peak;
}

void LimiterFilter::process(std::span<float, block_samples> block, bool, const Block*) {
    LimiterState& s = *state_;
    const std::size_t capacity = s.queue.size();
    // Peaks between samples are looked for only where they could reach the ceiling: every window
    // of a stretch of 32 frames holds samples of the stretch or of the history before it.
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
            // Not a number never compares: such a stretch takes the careful way.
            between_samples = !(loudest * s.tap_bound <= s.ceiling);
        }
        const float left = block[2 * k];
        const float right = block[2 * k + 1];
        const float peak = incoming_peak(left, right, between_samples);
        const uint64_t now = s.frame++;

        // Keep only the peaks that could still be the highest of the window.
        while (s.queue_length > 0 &&
               s.queue[(s.queue_head + s.queue_length - 1) % capacity].peak <= peak) {
            --s.queue_length;
        }
        s.queue[(s.queue_head + s.queue_length) % capacity] = {now, peak};
        ++s.queue_length;
        while (s.queue[s.queue_head].frame + limiter_look_ahead < now) {
            s.queue_head = (s.queue_head + 1) % capacity;
            --s.queue_length;
        }
        const float highest = s.queue[s.queue_head].peak;
        const float target = highest > s.ceiling ? s.ceiling / highest : 1.0f;
        s.gain = target < s.gain ? target : target + (s.gain - target) * s.release_coef;

        // Out comes the frame of 240 frames ago, which the window still covers.
        float* slot = s.delay.data() + 2 * s.delay_head;
        block[2 * k] = slot[0] * s.gain;
        block[2 * k + 1] = slot[1] * s.gain;
        slot[0] = left;
        slot[1] = right;
        s.delay_head = (s.delay_head + 1) % limiter_look_ahead;
    }
}

}  // namespace tandra::audio
