#include "model/neon/neon_brightness.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>

#include "model/neon/neon_flashes.h"
#include "model/neon/neon_random.h"
#include "model/neon/neon_timing.h"

namespace tandra {

namespace {

using neon::golden;
using neon::mix;
using neon::unit_draw;

constexpr double tau = 2.0 * std::numbers::pi;

float unit_draw_f32(uint64_t key, uint64_t n) {
    return static_cast<float>(unit_draw(key, n));
}

float linear_light(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// From a to b over [t0, t1) at elapsed time d.
double linear(double a, double b, double t0, double t1, double d) {
    return a + (b - a) * std::clamp((d - t0) / std::max(t1 - t0, 1e-9), 0.0, 1.0);
}

// A tube striking: a first flash, a dip, then full light.
float ignite_envelope(uint64_t seed, const Run& run, size_t part, float red, double v, double d) {
    const uint64_t h = mix((static_cast<uint64_t>(part) ^ 0x49676e6974652121) + golden) ^
                       (seed ^ static_cast<uint64_t>(run.at_ms));
    const float strike = 0.6f + 0.14f * unit_draw_f32(h, 2);
    const double k = (0.26 + 0.08 * unit_draw(h, 4)) * v;
    const float dip =
        strike - std::min(0.11f + 0.07f * unit_draw_f32(h, 3), 0.18f) * (1.0f - 0.7f * red);
    const double k2 = (0.5 + 0.12 * unit_draw(h, 5)) * v;
    if (d < 22.0) {
        return static_cast<float>(linear(0.0, strike, 0.0, 22.0, d));
    }
    if (d < k) {
        return strike;
    }
    if (d < k + 18.0) {
        return static_cast<float>(linear(strike, dip, k, k + 18.0, d));
    }
    if (d < k2) {
        return dip;
    }
    if (d < k2 + 26.0) {
        return static_cast<float>(linear(dip, 1.0, k2, k2 + 26.0, d));
    }
    return 1.0f;
}

// A tube dying: a sag, a last rally, then a flickering fade to dark.
float power_down_envelope(uint64_t seed, const Run& run, size_t part, float red, double v,
                          double d) {
    const uint64_t h = mix((static_cast<uint64_t>(part) ^ 0x506f776572446e21) + golden) ^
                       (seed ^ static_cast<uint64_t>(run.at_ms));
    const float first = 0.5f + 0.18f * unit_draw_f32(h, 2);
    const double k1 = (0.18 + 0.14 * unit_draw(h, 4)) * v;
    const float up =
        first + std::min(0.1f + 0.06f * unit_draw_f32(h, 3), 0.18f) * (1.0f - 0.7f * red);
    const double a = (0.4 + 0.14 * unit_draw(h, 5)) * v;
    const float low1 = 0.07f + 0.06f * unit_draw_f32(h, 6);
    const float low2 = 0.55f * low1;
    const double o = std::min(a + 30.0, v);
    const double tail = 0.35 * (v - o);
    double level = 0.0;
    if (d < 24.0) {
        level = linear(1.0, first, 0.0, 24.0, d);
    } else if (d < k1) {
        level = first;
    } else if (d < k1 + 20.0) {
        level = linear(first, up, k1, k1 + 20.0, d);
    } else if (d < a) {
        level = up;
    } else if (d < o) {
        level = linear(up, low1, a, o, d);
    } else if (d < o + tail) {
        level = linear(low1, low2, o, o + tail, d);
    } else if (d < v) {
        level = linear(low2, 0.0, o + tail, v, d);
    }
    return static_cast<float>(level);
}

// Each rank's start and length within the run, in ms from its start.
struct RankTiming {
    std::vector<double> start;
    std::vector<double> length;
};

RankTiming ignite_timing(const Run& run, uint64_t t, size_t n) {
    const double ms = run.ms;
    // A lit sign first goes dark for a beat.
    const double dark = run.from_lit ? std::min(ms, 450.0) : 0.0;
    const double rest = ms - dark;
    const double v = std::min(std::clamp(0.5 * rest, 200.0, 560.0), rest);
    RankTiming out{std::vector<double>(n, dark), std::vector<double>(n, v)};
    if (n > 1) {
        const std::vector<double> gaps = ignite_gaps(t, n - 1);
        for (size_t r = 0; r < n; ++r) {
            out.start[r] = dark + gaps[r] * (rest - v);
        }
    }
    return out;
}

RankTiming power_down_timing(const Run& run, uint64_t t, size_t n) {
    const double ms = run.ms;
    const double base = std::min(std::max(0.3 * ms, 220.0), 520.0);
    std::vector<double> end(n, ms - 1.0);
    if (n > 1) {
        // With four parts or more the last two linger: one a little, the last to the end.
        const size_t m = n > 3 ? n - 2 : n - 1;
        const std::vector<double> gaps = ignite_gaps(t, m - 1);
        const double hold = std::min(0.5 * ms, std::min(std::max(0.3 * ms, 400.0), 1200.0));
        const double v = 1.2 * base;
        const double j = std::max(v, ms - hold);
        for (size_t r = 0; r < m; ++r) {
            end[r] = v + gaps[r] * (j - v);
        }
        if (n >= 4) {
            end[n - 2] = std::min(ms - 1.0, j + 0.2 * hold);
        }
    }
    RankTiming out{std::vector<double>(n), std::vector<double>(n)};
    for (size_t r = 0; r < n; ++r) {
        const double own = base * (0.8 + 0.4 * unit_draw(t ^ 0x4c656e73, r + 2));
        out.length[r] = std::min(own, end[r]);
        out.start[r] = end[r] - out.length[r];
    }
    return out;
}

void levels_in_run(const NeonSettings& settings, uint64_t seed, const Run& run,
                   std::span<const float> reds, int64_t now, std::vector<float>& levels) {
    const size_t n = levels.size();
    const std::vector<size_t> ranks =
        lighting_order(settings.random_order, n, static_cast<uint64_t>(run.op) ^ seed, run.at_ms);
    const double elapsed = static_cast<double>(saturating_sub(now, run.at_ms));
    const uint64_t t =
        mix((uint64_t{run.ms} ^ static_cast<uint64_t>(run.at_ms) ^ 0x54696d696e672121) + golden);
    const bool ignite = run.op == NeonOp::ignite;
    const RankTiming timing = ignite ? ignite_timing(run, t, n) : power_down_timing(run, t, n);
    for (size_t j = 0; j < n; ++j) {
        const size_t r = ranks[j];
        const double v = timing.length[r];
        const double d = elapsed - timing.start[r];
        const float lit = shimmer(settings.flicker, seed, j, now, 1.0 - 0.34 * reds[j]);
        float level = 0.0f;
        if (ignite) {
            level = d <= 0.0 ? 0.0f : d >= v ? lit : ignite_envelope(seed, run, j, reds[j], v, d);
        } else {
            level = d <= 0.0 ? lit
                    : d >= v ? 0.0f
                             : power_down_envelope(seed, run, j, reds[j], v, d);
        }
        levels[j] = level >= 1.0f ? lit : level;
    }
}

// How far into its dip a stutter is at elapsed time d; none once it is over.
std::optional<double> stutter_depth_share(const Stutter& s, double d) {
    if (d < s.fall) {
        return d / s.fall;
    }
    if (d < s.fall + s.low) {
        return 1.0;
    }
    if (d < s.fall + s.low + s.rise) {
        return 1.0 - (d - s.fall - s.low) / s.rise;
    }
    return std::nullopt;
}

void apply_stutters(const NeonSettings& settings, uint64_t seed, const Run* latest, const Run* next,
                    std::span<const Burst> bursts, int64_t now, std::vector<float>& levels) {
    const int64_t slot = neon_slot_of(now);
    for (const int64_t k : {slot - 1, slot}) {
        const std::optional<Stutter> s = stutter(settings, seed, k);
        if (!s) {
            continue;
        }
        const int64_t end = s->end();
        if ((latest != nullptr && s->start < saturating_add(run_end(*latest), neon_spacing_ms)) ||
            (next != nullptr && end > saturating_sub(next->at_ms, neon_spacing_ms)) ||
            !flash_clear_of_bursts(s->start, end, bursts) || s->start > now) {
            continue;
        }
        const std::optional<double> share =
            stutter_depth_share(*s, static_cast<double>(saturating_sub(now, s->start)));
        if (!share || *share <= 0x1p-150) {
            continue;
        }
        float& level = levels[s->pick % levels.size()];
        level = std::max((1.0f - s->depth * static_cast<float>(*share)) * level, 0.4f);
    }
}

}  // namespace

float red_factor(const PartColor& color) {
    const float r = linear_light(color.rgb[0]);
    const float g = linear_light(color.rgb[1]);
    const float b = linear_light(color.rgb[2]);
    const float sum = r + g + b;
    if (!(color.w > 0.0f) || !(sum > 0.0f)) {
        return 0.0f;
    }
    const float share = r * color.w / sum;
    return neon::smooth((share - 0.7f) / 0.1f);
}

float shimmer(double flicker, uint64_t seed, uint64_t part, int64_t now, double amount) {
    const double f = std::clamp(flicker, 0.0, 1.0) * std::min(1.0, std::max(amount, 0.0));
    if (!(f > 0.0)) {
        return 1.0f;
    }
    const uint64_t a = seed ^ mix((part ^ 0x5368696d6d657200) + golden);
    // Seconds within the hour keep the sine arguments small, so every computer agrees.
    const double h = static_cast<double>(neon::floor_mod(now, 3600000)) / 1000.0;
    const double s1 = std::sin(tau * unit_draw(a, 3) + tau * (0.6 + 0.8 * unit_draw(a, 2)) * h);
    const double s2 = std::sin(tau * unit_draw(a, 5) + tau * (1.6 + unit_draw(a, 4)) * h);
    const double s3 = std::sin(tau * unit_draw(a, 7) + tau * (2.8 + 0.8 * unit_draw(a, 6)) * h);
    const float level = ((0.5f * static_cast<float>(s1) + 0.3f * static_cast<float>(s2) +
                          0.2f * static_cast<float>(s3)) *
                             0.5f +
                         0.5f) *
                            (-0.09f * static_cast<float>(f)) +
                        1.0f;
    return std::clamp(level, 0.91f, 1.0f);
}

std::vector<double> ignite_gaps(uint64_t key, size_t n) {
    std::vector<double> weights(n);
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        weights[i] = 0.25 + 1.5 * unit_draw(key, i + 2);
        total += weights[i];
    }
    total = std::max(total, 1e-9);
    std::vector<double> out{0.0};
    out.reserve(n + 1);
    double running = 0.0;
    for (double w : weights) {
        running += w;
        out.push_back(running / total);
    }
    return out;
}

std::vector<float> neon_part_levels(const NeonSettings& settings, uint64_t seed, size_t n,
                                    std::span<const Run> runs, std::span<const Burst> bursts,
                                    std::span<const PartColor> colors, int64_t now) {
    if (n == 0) {
        return {};
    }
    std::vector<float> reds(n, 0.0f);
    for (size_t j = 0; j < n && j < colors.size(); ++j) {
        reds[j] = red_factor(colors[j]);
    }
    std::vector<float> levels(n, 1.0f);
    const Run* latest = latest_run_at(runs, now);
    if (latest != nullptr && now < run_end(*latest)) {
        levels_in_run(settings, seed, *latest, reds, now, levels);
        return levels;
    }
    if (latest != nullptr && latest->op == NeonOp::power_down) {
        std::fill(levels.begin(), levels.end(), 0.0f);
        return levels;
    }
    for (size_t j = 0; j < n; ++j) {
        levels[j] = shimmer(settings.flicker, seed, j, now, 1.0 - 0.34 * reds[j]);
    }
    apply_stutters(settings, seed, latest, next_run_after(runs, now), bursts, now, levels);
    for (float& level : levels) {
        level = std::clamp(level, 0.4f, 1.0f);
    }
    return levels;
}

NeonFrame neon_frame_state(const NeonSettings& settings, uint64_t seed, size_t n,
                           std::span<const Run> runs, std::span<const Burst> bursts,
                           std::span<const NeonPalette> palettes, int64_t now, int month, int day) {
    NeonFrame frame;
    frame.colors = neon_part_colors(settings, seed, n, runs, bursts, palettes, now, month, day);
    frame.levels = neon_part_levels(settings, seed, n, runs, bursts, frame.colors, now);
    return frame;
}

}  // namespace tandra
