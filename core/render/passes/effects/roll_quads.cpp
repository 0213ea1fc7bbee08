#include "render/passes/effects/roll_quads.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

namespace {

// Below this the shade is narrower than anything the quad can show.
constexpr double narrowest_shade = 0.0001;

// The band between two positions on the shade axis, the other axis whole.
PartRect band(bool across_x, double from, double to) {
    double low = std::min(from, to);
    double high = std::max(from, to);
    return across_x ? PartRect{low, high, 0, 1} : PartRect{0, 1, low, high};
}

// Factors `low` on the corners at the band's smaller coordinate, `high` at its larger.
CornerFactors sides(bool across_x, float low, float high) {
    // Corner order: top left, top right, bottom right, bottom left.
    return across_x ? CornerFactors{low, high, high, low} : CornerFactors{low, low, high, high};
}

}  // namespace

RollPlan roll_plan(RollEdge edge, double progress, std::optional<double> curl) {
    double p = std::clamp(progress, 0.0, 1.0);
    double c = std::clamp(curl.value_or(default_roll_curl), 0.0, 1.0);
    RollPlan plan;
    switch (edge) {
        case RollEdge::left:
            plan.unrolled.x1 = p;
            break;
        case RollEdge::right:
            plan.unrolled.x0 = 1 - p;
            break;
        case RollEdge::top:
            plan.unrolled.y1 = p;
            break;
        case RollEdge::bottom:
            plan.unrolled.y0 = 1 - p;
            break;
    }
    double w = std::sqrt(1 - p) * (0.17 * c + 0.03);
    if (w <= narrowest_shade) {
        return plan;
    }
    bool towards_larger = edge == RollEdge::left || edge == RollEdge::top;
    bool across_x = edge == RollEdge::left || edge == RollEdge::right;
    double m = towards_larger ? p : 1 - p;
    double d = towards_larger ? 1 : -1;
    auto along = [&](double share) { return std::clamp(m + d * share * w, 0.0, 1.0); };
    double a = along(0.5);
    double b = along(1.0);
    double a2 = along(0.9);
    double b2 = along(1.8);

    float k = 1.0f / (0.12f * static_cast<float>(c) + 1.0f);
    float l = 0.25f * static_cast<float>(c) + 1.12f;
    // The edge side is the band's smaller coordinate when the shade extends towards larger ones.
    auto edge_then_outer = [&](float at_edge, float outer) {
        return towards_larger ? sides(across_x, at_edge, outer) : sides(across_x, outer, at_edge);
    };
    ShadeQuad first{band(across_x, m, a), band(across_x, m, a2), edge_then_outer(1.0f, k),
                    edge_then_outer(0.8f, l)};
    ShadeQuad second{band(across_x, a, b), band(across_x, a2, b2), edge_then_outer(k, 1.0f),
                     edge_then_outer(l, 0.45f)};
    plan.shading = std::array<ShadeQuad, 2>{first, second};
    return plan;
}

}  // namespace tandra::render
