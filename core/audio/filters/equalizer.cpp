#include "audio/filters/equalizer.h"

#include <algorithm>
#include <cmath>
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

double flushed(double value) {
    return std::abs(value) < 1e-20 ? 0.0 : value;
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
            // A state that is not a number would stay so for good: the section starts again.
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

}  // namespace tandra::audio
