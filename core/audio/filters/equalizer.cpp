#include "audio/filters/equalizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

namespace tandra::audio {

namespace {

constexpr double rate = 48000.0;
constexpr float default_q = 0.70710677F;
// w0 of 23520 Hz, just below the Nyquist frequency, where the formulas still hold.
constexpr double highest_w0 = 3.078760800517997;

void set_section(EqSection& section, const EqBand& band) {
    if (!band.enabled) {
        section = EqSection{};
        return;
    }
    double frequency = std::isfinite(band.frequency_hz) ? band.frequency_hz : 1000.0;
    double q = std::isfinite(band.q) ? band.q : double{default_q};
    frequency = std::max(frequency, 10.0);
    q = std::max(q, 0.1);
    const double gain =
        std::isfinite(band.gain_db) ? std::clamp(double{band.gain_db}, -60.0, 60.0) : 0.0;
    const double w0 = frequency > 23520.0 ? highest_w0 : 2.0 * std::numbers::pi * frequency / rate;
    const double alpha = std::sin(w0) / (q > 20.0 ? 40.0 : 2.0 * q);
    const double a = std::pow(10.0, gain / 40.0);
    const double c = std::cos(w0);
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (static_cast<EqKind>(band.kind)) {
        case EqKind::Peak:
            b0 = 1 + alpha * a, b1 = -2 * c, b2 = 1 - alpha * a;
            a0 = 1 + alpha / a, a1 = -2 * c, a2 = 1 - alpha / a;
            break;
        case EqKind::LowCut:
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
            a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case EqKind::HighCut:
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
            a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case EqKind::HighShelf: {
            const double r = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * c + r), b1 = -2 * a * ((a - 1) + (a + 1) * c);
            b2 = a * ((a + 1) + (a - 1) * c - r);
            a0 = (a + 1) - (a - 1) * c + r, a1 = 2 * ((a - 1) - (a + 1) * c);
            a2 = (a + 1) - (a - 1) * c - r;
            break;
        }
        case EqKind::LowShelf:
        default: {
            const double r = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) - (a - 1) * c + r), b1 = 2 * a * ((a - 1) - (a + 1) * c);
            b2 = a * ((a + 1) - (a - 1) * c - r);
            a0 = (a + 1) + (a - 1) * c + r, a1 = -2 * ((a - 1) + (a + 1) * c);
            a2 = (a + 1) + (a - 1) * c - r;
            break;
        }
    }
    section.b0 = b0 / a0;
    section.b1 = b1 / a0;
    section.b2 = b2 / a0;
    section.a1 = a1 / a0;
    section.a2 = a2 / a0;
}

// Flushing single values below 1e-20 keeps them from going denormal, but a resonant low section
// then rings on at about 1e-18 for ever: each flush feeds a little error back. Once a section's
// input was silent for a whole block and its state is this far below any audible level, the
// ringing has ended and the state is cleared.
constexpr double ended_ringing = 1e-15;

}  // namespace

void set_eq_bands(Equalizer& eq, const std::array<EqBand, eq_band_count>& bands) {
    eq.gain = 1.0F;
    for (size_t i = 0; i < eq_band_count; ++i) {
        set_section(eq.sections[i], bands[i]);
    }
}

void set_three_band_eq(Equalizer& eq, float low_db, float mid_db, float high_db) {
    auto level = [](float db) { return std::isfinite(db) ? std::clamp(db, -20.0F, 20.0F) : 0.0F; };
    const float low = level(low_db);
    const float mid = level(mid_db);
    const float high = level(high_db);
    std::array<EqBand, eq_band_count> bands{};
    bands[0] = {800.0F, low - mid, default_q, static_cast<uint8_t>(EqKind::LowShelf), true};
    bands[1] = {5000.0F, high - mid, default_q, static_cast<uint8_t>(EqKind::HighShelf), true};
    for (size_t i = 2; i < eq_band_count; ++i) {
        bands[i] = {1000.0F, 0.0F, default_q, static_cast<uint8_t>(EqKind::Peak), false};
    }
    set_eq_bands(eq, bands);
    eq.gain = static_cast<float>(std::pow(10.0, double{mid} / 20.0));
}

namespace {

// Both channels of a frame, left first, in double or single precision.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using Mask = int64_t __attribute__((vector_size(2 * sizeof(int64_t))));
using FloatPair = float __attribute__((vector_size(2 * sizeof(float))));

// A sample that is not a finite number as 0, widened.
// |value|, by clearing the sign bits.
Pair magnitude_of(Pair value) {
    Mask bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits &= Mask{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Pair finite_or_silent(FloatPair sample) {
    const Pair x = __builtin_convertvector(sample, Pair);
    const Pair magnitude = magnitude_of(x);
    // Not a number compares false, infinity is not under the largest double.
    return magnitude <= std::numeric_limits<double>::max() ? x : Pair{0.0, 0.0};
}

Pair flushed(Pair value) {
    return magnitude_of(value) < 1e-20 ? Pair{0.0, 0.0} : value;
}

// Pass-through numbers and a state of four zeros (not -0, which would leave a -0 sample so).
bool passes_through(const EqSection& section) {
    auto zero = [](double value) { return std::bit_cast<uint64_t>(value) == 0; };
    return section.b0 == 1.0 && section.b1 == 0.0 && section.b2 == 0.0 && section.a1 == 0.0 &&
           section.a2 == 0.0 && zero(section.left_s1) && zero(section.left_s2) &&
           zero(section.right_s1) && zero(section.right_s2);
}

// One section's numbers and state, both channels side by side.
struct PairSection {
    Pair b0, b1, b2, a1, a2;
    Pair s1, s2;
    // Added to the input: 0 after a section that passes the sound through, which turns -0 into
    // 0 as 1 x sample + 0 does, else -0, which changes nothing.
    Pair bias;
    Mask heard{};  // all ones in a channel once its input was not silent
};

// The first `count` sections of `active` over the frames, then the output gain; the sections
// are copied in and out so that their states stay in registers.
template <size_t count>
void run_sections(std::array<PairSection, eq_band_count>& active, std::span<float> samples,
                  size_t frames, float gain, bool silence_not_finite_output) {
    std::array<PairSection, count> sections;
    std::copy_n(active.begin(), count, sections.begin());
    for (size_t f = 0; f < frames; ++f) {
        FloatPair sample{samples[2 * f], samples[2 * f + 1]};
        for (PairSection& section : sections) {
            const Pair x = finite_or_silent(sample) + section.bias;
            section.heard |= x != 0.0;
            const Pair y = section.b0 * x + section.s1;
            section.s1 = flushed(section.b1 * x - section.a1 * y + section.s2);
            section.s2 = flushed(section.b2 * x - section.a2 * y);
            sample = __builtin_convertvector(y, FloatPair);
        }
        if (silence_not_finite_output) {
            // 1 x sample + 0 in double, rounded back: the sample itself, but -0 turns into 0.
            for (size_t ch = 0; ch < 2; ++ch) {
                sample[ch] = std::isfinite(sample[ch]) ? sample[ch] + 0.0f : 0.0f;
            }
        }
        samples[2 * f] = sample[0] * gain;
        samples[2 * f + 1] = sample[1] * gain;
    }
    std::copy_n(sections.begin(), count, active.begin());
}

}  // namespace

// The sections run one after another on each frame rather than each on the whole block: every
// section still sees the same input, rounded to single precision, as it did when it ran alone.
// A section that passes the sound through with a silent state only turns samples that are not
// finite into silence, as the next section that filters does with its input, and -0 into 0,
// which is done for it.
void process_eq(Equalizer& eq, std::span<float> samples, size_t frames) {
    frames = std::min(frames, samples.size() / 2);
    if (frames == 0) {
        return;
    }
    std::array<PairSection, eq_band_count> active{};
    std::array<EqSection*, eq_band_count> active_of{};
    size_t count = 0;
    bool silence_not_finite_output = false;  // a pass-through after the last filtering section
    for (EqSection& section : eq.sections) {
        if (passes_through(section)) {
            silence_not_finite_output = true;
            continue;
        }
        PairSection& pair = active[count];
        pair.bias = silence_not_finite_output ? Pair{0.0, 0.0} : Pair{-0.0, -0.0};
        silence_not_finite_output = false;
        pair.b0 = Pair{section.b0, section.b0};
        pair.b1 = Pair{section.b1, section.b1};
        pair.b2 = Pair{section.b2, section.b2};
        pair.a1 = Pair{section.a1, section.a1};
        pair.a2 = Pair{section.a2, section.a2};
        pair.s1 = Pair{section.left_s1, section.right_s1};
        pair.s2 = Pair{section.left_s2, section.right_s2};
        active_of[count++] = &section;
    }
    switch (count) {
        case 0: run_sections<0>(active, samples, frames, eq.gain, silence_not_finite_output); break;
        case 1: run_sections<1>(active, samples, frames, eq.gain, silence_not_finite_output); break;
        case 2: run_sections<2>(active, samples, frames, eq.gain, silence_not_finite_output); break;
        case 3: run_sections<3>(active, samples, frames, eq.gain, silence_not_finite_output); break;
        case 4: run_sections<4>(active, samples, frames, eq.gain, silence_not_finite_output); break;
        default: run_sections<5>(active, samples, frames, eq.gain, silence_not_finite_output);
    }
    for (size_t i = 0; i < count; ++i) {
        PairSection& pair = active[i];
        double state[2][2] = {{pair.s1[0], pair.s2[0]}, {pair.s1[1], pair.s2[1]}};
        if (pair.heard[0] == 0 && pair.heard[1] == 0 && std::abs(state[0][0]) < ended_ringing &&
            std::abs(state[0][1]) < ended_ringing && std::abs(state[1][0]) < ended_ringing &&
            std::abs(state[1][1]) < ended_ringing) {
            state[0][0] = state[0][1] = state[1][0] = state[1][1] = 0.0;
        }
        if (!std::isfinite(state[0][0]) || !std::isfinite(state[0][1]) ||
            !std::isfinite(state[1][0]) || !std::isfinite(state[1][1])) {
            // A state that is not a number would stay so for good: the section starts again.
            state[0][0] = state[0][1] = state[1][0] = state[1][1] = 0.0;
        }
        EqSection& section = *active_of[i];
        section.left_s1 = state[0][0];
        section.left_s2 = state[0][1];
        section.right_s1 = state[1][0];
        section.right_s2 = state[1][1];
    }
}

}  // namespace tandra::audio
