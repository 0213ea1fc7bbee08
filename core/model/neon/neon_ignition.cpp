#include "model/neon/neon_ignition.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "model/neon/neon_random.h"

namespace tandra {
namespace {

constexpr uint64_t ignite_salt = 0x6E656F6E5F6F6E21;
constexpr uint64_t window_salt = 0x1D1EF11C4E750000;
constexpr double flash_ms = 28;

float single(double draw) {
    return static_cast<float>(draw);
}

std::optional<double> window_ms(IdleFlicker kind) {
    switch (kind) {
        case IdleFlicker::off: return std::nullopt;
        case IdleFlicker::rare: return 48'000;
        case IdleFlicker::occasional: return 24'000;
        case IdleFlicker::lively: return 12'000;
    }
    return std::nullopt;
}

// Ramps of at most 15 ms up and down with a flat top between them.
double trap(double x, double len) {
    const double a = std::max(std::min(0.3 * len, 15.0), 0.000000001);
    return std::max(std::min(x / a, (len - x) / a), 0.0);
}

}  // namespace

IgniteCurve ignite_curve(uint64_t seed) {
    const uint64_t s = seed ^ ignite_salt;
    const auto r = [s](uint64_t k) { return neon::unit_draw(s, k); };
    const double length = 600 + 600 * r(2);
    const float l4 = 0.82f + 0.1f * single(r(4));
    const float l6 = 0.62f + 0.08f * single(r(6));
    const float l8 = 0.9f + 0.07f * single(r(8));
    const double t1 = length * (0.06 + 0.06 * r(3));
    const double t3 = t1 + flash_ms + length * (0.08 + 0.05 * r(5));
    const double t5 = t3 + flash_ms + length * (0.08 + 0.06 * r(7));
    IgniteCurve curve{{{0, 0.08f},
                       {t1, 0.08f},
                       {t1 + flash_ms, l4},
                       {t3, l4},
                       {t3 + flash_ms, l6},
                       {t5, l6},
                       {t5 + flash_ms, l8}},
                      length};
    if (r(9) < 0.7) {
        const float l11 = 0.76f + 0.08f * single(r(11));
        const double t7 = t5 + flash_ms + length * (0.08 + 0.05 * r(10));
        const double t9 = t7 + flash_ms + length * (0.05 + 0.04 * r(12));
        curve.points.insert(curve.points.end(),
                            {{t7, l8}, {t7 + flash_ms, l11}, {t9, l11}, {t9 + flash_ms, 0.96f}});
    }
    curve.points.push_back({length, 1.0f});
    return curve;
}

float ignite_level_at(const IgniteCurve& curve, double elapsed_ms) {
    if (elapsed_ms >= curve.length_ms || curve.points.empty()) {
        return 1.0f;
    }
    const auto after = std::ranges::upper_bound(curve.points, elapsed_ms, {}, &IgnitePoint::ms);
    if (after == curve.points.begin()) {
        return curve.points.front().level;
    }
    if (after == curve.points.end()) {
        return curve.points.back().level;
    }
    const IgnitePoint& from = *(after - 1);
    const double span = std::max(after->ms - from.ms, 0.000000001);
    const double fraction = std::clamp((elapsed_ms - from.ms) / span, 0.0, 1.0);
    return from.level + (after->level - from.level) * static_cast<float>(fraction);
}

bool still_igniting(uint64_t seed, double elapsed_ms) {
    return ignite_curve(seed).length_ms > elapsed_ms;
}

float flicker_level(uint64_t seed, IdleFlicker kind, int64_t t, int64_t earliest) {
    const std::optional<double> window = window_ms(kind);
    if (!window || t < earliest) {
        return 1.0f;
    }
    const int64_t since = saturating_sub(t, earliest);
    const auto w = static_cast<int64_t>(*window);
    const int64_t n = since / w;
    const uint64_t s = seed ^ neon::mix((window_salt ^ static_cast<uint64_t>(n)) + neon::golden);
    const auto r = [s](uint64_t k) { return neon::unit_draw(s, k); };
    if (r(2) >= 0.8) {
        return 1.0f;
    }
    const double x = static_cast<double>(since) -
                     (static_cast<double>(n) * *window + (0.05 + 0.85 * r(6)) * *window);
    if (!(x >= 0)) {
        return 1.0f;
    }
    const bool twice = r(3) < 0.3;
    const double length = twice ? 100 + 50 * r(4) : 40 + 110 * r(4);
    if (x >= length) {
        return 1.0f;
    }
    const float depth = 0.1f + 0.15f * single(r(5));
    if (!twice) {
        return 1.0f - depth * static_cast<float>(std::min(trap(x, length), 1.0));
    }
    const double first = 0.36 * length;
    const double gap = 0.28 * length;
    if (x < first) {
        return 1.0f - depth * static_cast<float>(std::min(trap(x, first), 1.0));
    }
    if (x < first + gap) {
        return 1.0f;
    }
    // The second dip is shallower by a random share of up to 30 %.
    const float second = static_cast<float>(std::min(trap(x - first - gap, length - first - gap), 1.0));
    return 1.0f - second * depth * (0.7f + 0.3f * single(r(7)));
}

float neon_level(uint64_t seed, bool ignites, IdleFlicker kind, std::optional<int64_t> lit_since,
                 int64_t ms_since_lit, int64_t t) {
    if (!lit_since) {
        return flicker_level(seed, kind, t, 0);
    }
    const int64_t e = std::max<int64_t>(ms_since_lit, 0);
    float level = 1.0f;
    int64_t flicker_from = 1000;
    if (ignites) {
        const IgniteCurve curve = ignite_curve(seed);
        level = ignite_level_at(curve, static_cast<double>(e));
        flicker_from = static_cast<int64_t>(std::ceil(curve.length_ms)) + 1000;
    }
    return flicker_level(seed, kind, e, flicker_from) * level;
}

}  // namespace tandra
