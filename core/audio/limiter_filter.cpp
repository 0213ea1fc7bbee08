#include "audio/limiter_filter.h"

#include <algorithm>
#include <cmath>

#include "audio/filter_kinds.h"
#include "audio/filter_settings.h"

namespace tandra::audio {

LimiterFilter::LimiterFilter(const FilterEntry& entry)
    : state_(std::make_unique<LimiterState>()) {
    state_->phases = interpolation_bank();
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
    s.delay = {};
    s.delay_head = 0;
    s.queue_head = 0;
    s.queue_length = 0;
    s.gain = 1.0f;
}

// The highest magnitude of the new frame: at the sample itself, and at the eighths of a sample
// around the middle of the history, where a signal can peak between two samples.
float LimiterFilter::incoming_peak(float left, float right) {
    LimiterState& s = *state_;
    float peak = std::max(std::fabs(left), std::fabs(right));
    const float in[2] = {left, right};
    for (std::size_t c = 0; c < 2; ++c) {
        std::array<float, interpolation_taps>& history = s.history[c];
        std::copy(history.begin() + 1, history.end(), history.begin());
        history.back() = std::isfinite(in[c]) ? in[c] : 0.0f;
        for (const InterpolationPhase& phase : s.phases) {
            float sum = 0.0f;
            for (int t = 0; t < interpolation_taps; ++t) {
                sum += phase[static_cast<std::size_t>(t)] * history[static_cast<std::size_t>(t)];
            }
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

void LimiterFilter::process(std::span<float, block_samples> block, bool, const Block*) {
    LimiterState& s = *state_;
    const std::size_t capacity = s.queue.size();
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float left = block[2 * k];
        const float right = block[2 * k + 1];
        const float peak = incoming_peak(left, right);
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
