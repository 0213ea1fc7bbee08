#pragma once
// A gradient fill as settings write it: {"kind", "colors", "midpoints", "blend", "angle"}.

#include <cstdint>
#include <optional>
#include <vector>

#include "json/value.h"
#include "render/common/colours/colour_lists.h"

namespace tandra::render {

enum class GradientKind : uint8_t { linear, radial, conic };

struct GradientFill {
    GradientKind kind = GradientKind::linear;
    std::vector<PackedColour> colours;  // 2 to 10
    std::vector<float> midpoints;       // empty: every midpoint halfway
    bool linear_light = false;
    double angle = 0;

    friend bool operator==(const GradientFill&, const GradientFill&) = default;
};

// None when the object is no gradient fill: a "kind" other than "linear", "radial" or "conic",
// or fewer than two stop colours (`collect_stop_colors`). Midpoints that all lie within
// 0.000001 of halfway are dropped; "blend" "linear_light" mixes in linear light; a missing or
// non-numeric "angle" is 0.
std::optional<GradientFill> read_gradient_fill(const json::Value& fill);

}  // namespace tandra::render
