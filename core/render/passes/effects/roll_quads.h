#pragma once
// The "roll" layer transition: the layer unrolls from one of its edges. Every quad of the layer
// is cut to the part already unrolled, and two narrow shading quads lie just beyond the moving
// edge, darker towards it.
//
// The cut and the bands depend only on the edge, the progress and the curl, so they are planned
// once (`roll_plan`) and applied to each quad through the quad record's own cutting and factor
// setting (`roll_quads`).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandra::render {

enum class RollEdge : uint8_t { left = 0, right = 1, top = 2, bottom = 3 };

// A part of a quad in its own normalised coordinates: 0 to 1 across, 0 to 1 down.
struct PartRect {
    double x0 = 0;
    double x1 = 1;
    double y0 = 0;
    double y1 = 1;

    friend bool operator==(const PartRect&, const PartRect&) = default;
};

// Four per-corner factors: top left, top right, bottom right, bottom left.
using CornerFactors = std::array<float, 4>;

struct ShadeQuad {
    PartRect part;    // where the shade lies on the quad
    PartRect second;  // mapped into the quad's second coordinate set
    CornerFactors first_factors{};
    CornerFactors second_factors{};

    friend bool operator==(const ShadeQuad&, const ShadeQuad&) = default;
};

struct RollPlan {
    PartRect unrolled;
    // None when the shade is too narrow to draw.
    std::optional<std::array<ShadeQuad, 2>> shading;
};

inline constexpr double default_roll_curl = 0.4;

// `progress` and `curl` are clamped to 0 ... 1; an unset curl is 0.4.
RollPlan roll_plan(RollEdge edge, double progress, std::optional<double> curl);

// Cuts every quad in place to the unrolled part and returns the shading quads, two per quad in
// the order of the quads, made from copies taken before the cut. `sub_quad(quad, part, second)`
// gives a copy of the quad cut to `part` with `second` mapped into its second coordinate set;
// `set_factors(quad, first, second)` writes the two per-corner factor sets.
template <typename Quad, typename SubQuad, typename SetFactors>
std::vector<Quad> roll_quads(std::span<Quad> quads, RollEdge edge, double progress,
                             std::optional<double> curl, SubQuad&& sub_quad,
                             SetFactors&& set_factors) {
    RollPlan plan = roll_plan(edge, progress, curl);
    std::vector<Quad> shades;
    if (plan.shading) {
        shades.reserve(quads.size() * 2);
    }
    for (Quad& quad : quads) {
        if (plan.shading) {
            for (const ShadeQuad& shade : *plan.shading) {
                Quad made = sub_quad(quad, shade.part, shade.second);
                set_factors(made, shade.first_factors, shade.second_factors);
                shades.push_back(std::move(made));
            }
        }
        quad = sub_quad(quad, plan.unrolled, plan.unrolled);
    }
    return shades;
}

}  // namespace tandra::render
