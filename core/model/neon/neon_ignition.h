#pragma once
// The tube curves of a neon look: the stutter of an ignite up to full brightness and the brief
// dips of a lit tube. Each is a pure function of a per-tube seed and the time, so every frame and
// every restart draws the same curve without keeping any state.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/records/layers/border.h"

namespace tandra {

struct IgnitePoint {
    double ms = 0;
    float level = 0;  // 0 to 1
    friend bool operator==(const IgnitePoint&, const IgnitePoint&) = default;
};

// Read by straight lines between points: each flash jumps to its level within 28 ms and holds.
struct IgniteCurve {
    std::vector<IgnitePoint> points;
    double length_ms = 0;  // 600 to 1200
    friend bool operator==(const IgniteCurve&, const IgniteCurve&) = default;
};

IgniteCurve ignite_curve(uint64_t seed);

// The curve's level `elapsed_ms` into it: 1 from its end on.
float ignite_level_at(const IgniteCurve& curve, double elapsed_ms);

bool still_igniting(uint64_t seed, double elapsed_ms);

// The brightness factor of a lit tube at `t`: 1, or a dip of at most 25 % at one random moment
// of each window of the flicker kind. No dips before `earliest`.
float flicker_level(uint64_t seed, IdleFlicker kind, int64_t t, int64_t earliest);

// A tube's brightness at `t`. Unlit (`lit_since` none): only the flicker, counted from 0.
// Lit: the ignite curve when it ignites, with the flicker held back a second past its end.
float neon_level(uint64_t seed, bool ignites, IdleFlicker kind, std::optional<int64_t> lit_since,
                 int64_t ms_since_lit, int64_t t);

}  // namespace tandra
