#pragma once
// Vowel-like sound for the lip-sync tests: a 100 Hz pulse train (one pulse in every 10 ms block) through two resonators at the
// vowel's formants, scaled to a chosen level; and seeded white noise.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tandra::avatar::testing {

inline std::vector<float> vowel_sound(double f1, double f2, double rate, size_t samples,
                                      double level_db) {
    std::vector<double> out(samples);
    struct Resonator {
        double a1, a2, y1 = 0, y2 = 0;
        double run(double x) {
            const double y = x - a1 * y1 - a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    auto resonator = [rate](double f, double bandwidth) {
        const double r = std::exp(-std::numbers::pi * bandwidth / rate);
        return Resonator{-2 * r * std::cos(2 * std::numbers::pi * f / rate), r * r};
    };
    Resonator first = resonator(f1, 80);
    Resonator second = resonator(f2, 100);
    const size_t period = static_cast<size_t>(rate / 100);
    for (size_t i = 0; i < samples; ++i) {
        out[i] = second.run(first.run(i % period == 0 ? 1.0 : 0.0));
    }
    double power = 0;
    for (double v : out) {
        power += v * v;
    }
    const double scale = std::sqrt(std::pow(10.0, level_db / 10) / (power / samples));
    std::vector<float> scaled(samples);
    for (size_t i = 0; i < samples; ++i) {
        scaled[i] = static_cast<float>(out[i] * scale);
    }
    return scaled;
}

inline std::vector<float> white_noise(size_t samples, float amplitude, uint32_t seed) {
    std::vector<float> out(samples);
    for (float& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

}  // namespace tandra::avatar::testing
