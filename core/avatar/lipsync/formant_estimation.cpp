#include "avatar/lipsync/formant_estimation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tandra::avatar {

namespace {

constexpr std::array<std::array<double, 2>, 5> vowel_formants = {{
    {780, 1250},  // A
    {360, 2400},  // I
    {380, 1000},  // U
    {560, 1950},  // E
    {600, 900},   // O
}};

VowelEstimate fallback(float o) {
    VowelEstimate e;
    e.targets = {0.5f * o, 0, 0, 0.3f * o, 0};
    e.voiced = true;
    return e;
}

}  // namespace

VowelTargets vowel_targets_for(float voice_scale) {
    VowelTargets t{};
    const double s = voice_scale;
    for (size_t v = 0; v < 5; ++v) {
        t[v] = {std::log(vowel_formants[v][0] * s), std::log(vowel_formants[v][1] * s)};
    }
    return t;
}

FormantTables::FormantTables()
    : window(formant_frame),
      cosines(envelope_bins * (lpc_order + 1)),
      sines(envelope_bins * (lpc_order + 1)),
      weighted(formant_frame),
      envelope_db(envelope_bins) {
    for (size_t n = 0; n < formant_frame; ++n) {
        window[n] = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / 383);
    }
    for (size_t b = 0; b < envelope_bins; ++b) {
        const double omega = 2 * std::numbers::pi * 25 * static_cast<double>(b) / 12000;
        for (size_t k = 0; k <= lpc_order; ++k) {
            cosines[b * (lpc_order + 1) + k] = std::cos(static_cast<double>(k) * omega);
            sines[b * (lpc_order + 1) + k] = std::sin(static_cast<double>(k) * omega);
        }
    }
}

VowelWeights vowel_likelihoods(double f1, double f2, const VowelTargets& targets) {
    const double second = f2 > 0 ? f2 : 1.6 * f1;
    std::array<double, 5> d{};
    std::array<double, 5> g{};
    double sum = 0;
    for (size_t v = 0; v < 5; ++v) {
        const double a = (std::log(f1) - targets[v][0]) / 0.2;
        const double b = (std::log(second) - targets[v][1]) / 0.17;
        d[v] = a * a + b * b;
        g[v] = std::exp(-d[v] / 2);
        sum += g[v];
    }
    VowelWeights w{};
    if (sum < 1e-9) {
        w[static_cast<size_t>(std::min_element(d.begin(), d.end()) - d.begin())] = 1;
        return w;
    }
    for (size_t v = 0; v < 5; ++v) {
        w[v] = static_cast<float>(g[v] / sum);
    }
    return w;
}

VowelEstimate estimate_vowel_targets(std::span<const float> x, float o, const VowelTargets& targets,
                                     FormantTables& t) {
    // Zero crossings over the last 240 samples.
    size_t crossings = 0;
    for (size_t i = 145; i < formant_frame; ++i) {
        if ((x[i - 1] < 0) != (x[i] < 0)) {
            ++crossings;
        }
    }
    const double rate = static_cast<double>(crossings) / 240;
    // Periodicity: the best normalised correlation over pitches from 400 Hz down to 60 Hz.
    double best = 0;
    for (size_t lag = 30; lag <= 200; ++lag) {
        double c = 0;
        double e0 = 0;
        double e1 = 0;
        for (size_t j = 0; j + lag < formant_frame; ++j) {
            c += double{x[j]} * x[j + lag];
            e0 += double{x[j]} * x[j];
            e1 += double{x[j + lag]} * x[j + lag];
        }
        if (e0 > 1e-12 && e1 > 1e-12) {
            best = std::max(best, c / std::sqrt(e0 * e1));
        }
    }
    if (!(best > 0.4 || rate < 0.12)) {
        // Hiss and fricatives: a small fixed mouth.
        VowelEstimate e;
        e.targets = {0, 0.2f * o, 0, 0.2f * o, 0};
        return e;
    }
    for (size_t n = 0; n < formant_frame; ++n) {
        const double before = n == 0 ? x[0] : x[n - 1];
        t.weighted[n] = (x[n] - 0.97 * before) * t.window[n];
    }
    for (size_t k = 0; k <= lpc_order; ++k) {
        double sum = 0;
        for (size_t n = 0; n + k < formant_frame; ++n) {
            sum += t.weighted[n] * t.weighted[n + k];
        }
        t.r[k] = sum;
    }
    if (t.r[0] <= 1e-12) {
        return fallback(o);
    }
    t.r[0] *= 1.0001;
    // Levinson-Durbin.
    t.a.fill(0);
    t.a[0] = 1;
    double err = t.r[0];
    for (size_t m = 1; m <= lpc_order; ++m) {
        double acc = t.r[m];
        for (size_t i = 1; i < m; ++i) {
            acc += t.a[i] * t.r[m - i];
        }
        const double k = -acc / err;
        if (!std::isfinite(k) || std::abs(k) >= 1) {
            return fallback(o);
        }
        t.previous = t.a;
        for (size_t i = 1; i < m; ++i) {
            t.a[i] = t.previous[i] + k * t.previous[m - i];
        }
        t.a[m] = k;
        err *= 1 - k * k;
        if (err <= 0) {
            return fallback(o);
        }
    }
    for (size_t b = 0; b < envelope_bins; ++b) {
        double re = 0;
        double im = 0;
        for (size_t k = 0; k <= lpc_order; ++k) {
            re += t.a[k] * t.cosines[b * (lpc_order + 1) + k];
            im -= t.a[k] * t.sines[b * (lpc_order + 1) + k];
        }
        t.envelope_db[b] = -10 * std::log10(std::max(re * re + im * im, 1e-18));
    }
    const std::vector<double>& s = t.envelope_db;
    double f1 = 0;
    double f2 = 0;
    double s_f1 = -std::numeric_limits<double>::infinity();
    for (size_t b = 1; b < envelope_bins - 1; ++b) {
        if (!(s[b] > s[b - 1] && s[b] >= s[b + 1])) {
            continue;
        }
        const double d = s[b - 1] - 2 * s[b] + s[b + 1];
        const double delta =
            std::clamp(std::abs(d) > 1e-12 ? 0.5 * (s[b - 1] - s[b + 1]) / d : 0.0, -0.5, 0.5);
        const double f = (static_cast<double>(b) + delta) * 25;
        if (f1 == 0) {
            if (f >= 180 && f <= 1100) {
                f1 = f;
                s_f1 = s[b];
            }
        } else if (f >= f1 + 150 && f <= 3200) {
            f2 = f;
            break;
        }
    }
    if (f1 == 0) {
        return fallback(o);
    }
    // A hummed m or n: little above 900 Hz under a low first formant.
    double factor = 1;
    if (f1 < 340) {
        const double high = *std::max_element(s.begin() + 36, s.begin() + 128);
        if ((f2 > 0 && f2 < 650) || high - s_f1 < -25) {
            factor = 0.2;
        }
    }
    const double second = f2 > 0 ? f2 : 1.6 * f1;
    const VowelWeights w = vowel_likelihoods(f1, second, targets);
    VowelEstimate e;
    for (size_t v = 0; v < 5; ++v) {
        e.targets[v] = static_cast<float>(o * factor * w[v]);
    }
    e.voiced = true;
    e.f1 = static_cast<float>(f1);
    e.f2 = static_cast<float>(second);
    return e;
}

}  // namespace tandra::avatar
