#pragma once
// A layer's look: the shape and radius of its corners, one radius per corner when they differ,
// and its border. Nothing is required, so {} and [] read as rounded corners of radius 0.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>

#include "json/record.h"
#include "model/records/layers/border.h"
#include "model/records/values/finite_number.h"

namespace tandra {

enum class Shape : uint8_t { rounded, circle, pill };
template <std::same_as<Shape> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Shape", "rounded", "circle", "pill");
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

template <std::same_as<Look> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Look", json::defaulted("shape", &Self::shape),
        json::defaulted("radius", &Self::radius).template with_codec<FiniteFloatCodec<double>>(),
        json::optional_defaulted("radii", &Self::radii)
            .template with_codec<json::OptionalCodec<CornerRadii, CornerRadiiCodec>>()
            .omit_when(json::when_none),
        json::optional_defaulted("border", &Self::border).omit_when(json::when_none));
}

}  // namespace tandra
