#pragma once
// A layer's look: the shape and radius of its corners, one radius per corner when they differ,
// and its border. Nothing is required, so {} and [] read as rounded corners of radius 0.

#include <array>
#include <cstdint>
#include <optional>

#include "json/json.h"
#include "model/border.h"
#include "model/finite_number.h"

namespace tandra {

enum class Shape : uint8_t { rounded, circle, pill };
constexpr auto describe(json::As<Shape>) {
    return json::unit_enum<Shape>("Shape", "rounded", "circle", "pill");
}

// Exactly four corner radii, as the editor and the renderer agree to order them.
using CornerRadii = std::array<double, 4>;
using CornerRadiiCodec = FiniteArrayCodec<double, 4>;

struct Look {
    Shape shape = Shape::rounded;
    double radius = 0;                 // pixels, for all four corners
    std::optional<CornerRadii> radii;  // none: every corner uses `radius`
    std::optional<Border> border;

    friend bool operator==(const Look&, const Look&) = default;
};

constexpr auto describe(json::As<Look>) {
    return json::record(
        "Look", json::defaulted("shape", &Look::shape),
        json::defaulted("radius", &Look::radius).with_codec<FiniteFloatCodec<double>>(),
        json::optional_defaulted("radii", &Look::radii)
            .with_codec<json::OptionalCodec<CornerRadii, CornerRadiiCodec>>()
            .omit_when(json::when_none),
        json::optional_defaulted("border", &Look::border).omit_when(json::when_none));
}

}  // namespace tandra
