// The filters as they ran frame by frame before they were made faster; see the header.

#include "per_sample_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"

namespace tandra::audio::per_sample {

namespace {

float ramp_step(float ms) {
    const float frames = ms / 1000.0f * 48000.0f;
    return 1.0f / (std::isnan(frames) ? 1.0f : std::max(1.0f, frames));
}

}  // namespace

void NoiseGate::retune(const FilterEntry& entry) {
    open_level = db_to_gain(setting(entry, 0));
    close_level = db_to_gain(setting(entry, 1));
    attack_step = ramp_step(setting(entry, 2));
    hold_seconds = setting(entry, 3) / 1000.0f;
    release_step = ramp_step(setting(entry, 4));
    level_decay = (open_level - close_level) / 640.0f;
}

void NoiseGate::reset() {
    gain = 0.0f;
    level = 0.0f;
    hold_timer = 0.0f;
    open = false;
}

void NoiseGate::process(std::span<float, block_samples> block) {
    constexpr float frame_seconds = 1.0f / 48000.0f;
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float x = std::fmax(std::fabs(block[2 * k]), std::fabs(block[2 * k + 1]));
        if (!open && x > open_level) {
            open = true;
        }
        const bool closes = open && close_level > level;
        level = std::fmax(x, level) - level_decay;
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
    if (!std::isfinite(level)) {
        level = 0.0f;
    }
}

void Dynamics::retune(const FilterEntry& entry) {
    ratio = std::clamp(finite_or(setting(entry, 0), 4.0f), 1.0f, 100.0f);
    threshold_db = std::clamp(finite_or(setting(entry, 1), -18.0f), -96.0f, 0.0f);
    attack_coef = smoothing_coefficient(std::max(finite_or(setting(entry, 2), 60.0f), 0.01f));
    release_coef = smoothing_coefficient(std::max(finite_or(setting(entry, 3), 60.0f), 0.01f));
    makeup_gain = db_to_gain(std::clamp(finite_or(setting(entry, 4), 0.0f), -60.0f, 60.0f));
    if (expander) {
        knee_db = 0.0f;
        rms = setting(entry, 5) != 0.0f && std::isfinite(setting(entry, 5));
    } else {
        knee_db = std::clamp(finite_or(setting(entry, 5), 0.0f), 0.0f, 30.0f);
        rms = false;
    }
    loud_edge = db_to_gain(threshold_db - knee_db * 0.5f - 0.01f);
    quiet_edge = db_to_gain(threshold_db + 0.01f);
}

float Dynamics::gain_change_db(float level_db) const {
    const float over = level_db - threshold_db;
    if (expander) {
        return over >= 0.0f ? 0.0f : std::max((ratio - 1.0f) * over, -96.0f);
    }
    const float slope = 1.0f / ratio - 1.0f;
    const float half_knee = knee_db * 0.5f;
    if (knee_db > 0.0f && std::fabs(over) <= half_knee) {
        const float into = over + half_knee;
        return into * into * slope / (2.0f * knee_db);
    }
    return over > half_knee ? slope * over : 0.0f;
}

void Dynamics::process(std::span<float, block_samples> block, const Block* sidechain) {
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float* key = sidechain ? sidechain->data() + 2 * k : block.data() + 2 * k;
        float level = std::fmax(std::fabs(key[0]), std::fabs(key[1]));
        if (rms) {
            mean_square = 0.0020811558f * level * level + 0.99791884f * mean_square;
            if (mean_square < 1e-20f) {
                mean_square = 0.0f;
            }
            level = std::sqrt(mean_square);
        }
        const float coef = level > envelope ? attack_coef : release_coef;
        envelope = coef * envelope + (1.0f - coef) * level;
        if (envelope < 1e-20f) {
            envelope = 0.0f;
        }
        if (!std::isfinite(envelope) || !std::isfinite(mean_square)) {
            envelope = 0.0f;
            mean_square = 0.0f;
        }
        const bool unchanged = expander ? envelope >= quiet_edge : envelope <= loud_edge;
        if (unchanged) {
            last_gain_db = 0.0f;
        } else {
            const float level_db = 20.0f * std::log10(std::max(envelope, 1e-20f));
            last_gain_db = gain_change_db(level_db);
        }
        const float gain =
            last_gain_db == 0.0f ? makeup_gain : db_to_gain(last_gain_db) * makeup_gain;
        block[2 * k] *= gain;
        block[2 * k + 1] *= gain;
    }
}

void Dynamics::reset() {
    mean_square = 0.0f;
    envelope = 0.0f;
    last_gain_db = 0.0f;
}

namespace {

double flushed(double value) {
    return std::abs(value) < 1e-20 ? 0.0 : value;
}

constexpr double ended_ringing = 1e-15;

}  // namespace

void process_eq(Equalizer& eq, std::span<float> samples, size_t frames) {
    frames = std::min(frames, samples.size() / 2);
    for (EqSection& section : eq.sections) {
        const double b0 = section.b0, b1 = section.b1, b2 = section.b2;
        const double a1 = section.a1, a2 = section.a2;
        double state[2][2] = {{section.left_s1, section.left_s2},
                              {section.right_s1, section.right_s2}};
        bool silent = true;
        for (size_t f = 0; f < frames; ++f) {
            for (size_t ch = 0; ch < 2; ++ch) {
                float& sample = samples[f * 2 + ch];
                const double x = std::isfinite(sample) ? double{sample} : 0.0;
                silent = silent && x == 0.0;
                double& s1 = state[ch][0];
                double& s2 = state[ch][1];
                const double y = b0 * x + s1;
                s1 = flushed(b1 * x - a1 * y + s2);
                s2 = flushed(b2 * x - a2 * y);
                sample = static_cast<float>(y);
            }
        }
        if (silent && frames > 0 && std::abs(state[0][0]) < ended_ringing &&
            std::abs(state[0][1]) < ended_ringing && std::abs(state[1][0]) < ended_ringing &&
            std::abs(state[1][1]) < ended_ringing) {
            state[0][0] = state[0][1] = state[1][0] = state[1][1] = 0.0;
        }
        if (!std::isfinite(state[0][0]) || !std::isfinite(state[0][1]) ||
            !std::isfinite(state[1][0]) || !std::isfinite(state[1][1])) {
            state[0][0] = state[0][1] = state[1][0] = state[1][1] = 0.0;
        }
        section.left_s1 = state[0][0];
        section.left_s2 = state[0][1];
        section.right_s1 = state[1][0];
        section.right_s2 = state[1][1];
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        samples[i] *= eq.gain;
    }
}

void Eq::process(std::span<float, block_samples> block) {
    per_sample::process_eq(eq, block, period_frames);
}

void Eq::reset() {
    for (EqSection& section : eq.sections) {
        section.left_s1 = section.left_s2 = section.right_s1 = section.right_s2 = 0.0;
    }
}

void Eq::retune(const FilterEntry& entry) {
    Equalizer tuned;
    if (!parametric) {
        set_three_band_eq(tuned, setting(entry, 0), setting(entry, 1), setting(entry, 2));
    } else {
        std::array<EqBand, eq_band_count> bands{};
        for (std::size_t b = 0; b < eq_band_count; ++b) {
            const std::size_t at = b * 5;
            bands[b].frequency_hz = finite_or(setting(entry, at), 1000.0f);
            bands[b].gain_db = finite_or(setting(entry, at + 1), 0.0f);
            bands[b].q = finite_or(setting(entry, at + 2), 0.70710677f);
            const float kind = setting(entry, at + 3);
            bands[b].kind =
                std::isfinite(kind) && kind >= 0.0f && kind <= 4.0f ? static_cast<uint8_t>(kind) : 0;
            bands[b].enabled =
                setting(entry, at + 4) != 0.0f && std::isfinite(setting(entry, at + 4));
        }
        set_eq_bands(tuned, bands);
    }
    for (std::size_t i = 0; i < eq_band_count; ++i) {
        EqSection& section = eq.sections[i];
        const EqSection& fresh = tuned.sections[i];
        if (fresh.b0 == 1.0 && fresh.b1 == 0.0 && fresh.b2 == 0.0 && fresh.a1 == 0.0 &&
            fresh.a2 == 0.0) {
            section.left_s1 = section.left_s2 = section.right_s1 = section.right_s2 = 0.0;
        }
        section.a1 = fresh.a1;
        section.a2 = fresh.a2;
        section.b0 = fresh.b0;
        section.b1 = fresh.b1;
        section.b2 = fresh.b2;
    }
    eq.gain = tuned.gain;
}

namespace {

constexpr std::size_t lanes = interpolation_phases / 2;
using Lanes = float __attribute__((vector_size(lanes * sizeof(float))));

inline Lanes magnitude(Lanes v) {
    using Bits = int32_t __attribute__((vector_size(lanes * sizeof(float))));
    Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

Limiter::Limiter(const FilterEntry& entry) : state(std::make_unique<State>()) {
    const std::array<InterpolationPhase, interpolation_phases> bank = interpolation_bank();
    for (std::size_t p = 0; p < interpolation_phases; ++p) {
        float sum = 0.0f;
        for (std::size_t t = 0; t < interpolation_taps; ++t) {
            state->phase_taps[t][p] = bank[p][t];
            sum += std::fabs(bank[p][t]);
        }
        state->tap_bound = std::max(state->tap_bound, sum);
    }
    retune(entry);
}

void Limiter::retune(const FilterEntry& entry) {
    const float ceiling_db = std::max(finite_or(setting(entry, 0), -1.0f), -60.0f);
    state->ceiling = ceiling_db > 0.0f ? 1.0f : db_to_gain(ceiling_db);
    state->release_coef =
        smoothing_coefficient(std::max(finite_or(setting(entry, 1), 60.0f), 0.01f));
}

void Limiter::reset() {
    State& s = *state;
    s.history = {};
    s.history_next = 0;
    s.delay = {};
    s.window_head = 0;
    s.window_count = 0;
    s.frame_counter = 0;
    s.gain = 1.0f;
    s.reduction = 0.0f;
}

float Limiter::incoming_peak(float left, float right, bool between_samples) {
    State& s = *state;
    float peak = std::fmax(std::fabs(left), std::fabs(right));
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
        for (std::size_t c = 0; c < 2; ++c) {
            const float* window = s.history[c].data() + s.history_next + 1;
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

void Limiter::process(std::span<float, block_samples> block) {
    State& s = *state;
    const std::size_t capacity = s.window.size();
    const float held = s.ceiling * 0.99f;
    constexpr std::size_t stretch = 32;
    bool between_samples = true;
    for (std::size_t k = 0; k < period_frames; ++k) {
        if (k % stretch == 0) {
            float loudest = 0.0f;
            for (std::size_t i = 2 * k; i < 2 * std::min(k + stretch, period_frames); ++i) {
                loudest = std::max(loudest, std::fabs(block[i]));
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
        while (s.window_count > 0 && now - s.window[s.window_head].frame > look_ahead) {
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
        s.reduction = std::max(s.release_coef * s.reduction, 1.0f - target);
        s.gain = 1.0f - s.reduction;

        float* slot = s.delay.data() + 2 * (now % look_ahead);
        block[2 * k] = slot[0] * s.gain;
        block[2 * k + 1] = slot[1] * s.gain;
        slot[0] = left;
        slot[1] = right;
        s.frame_counter = now + 1;
    }
}

}  // namespace tandra::audio::per_sample
