#pragma once
// Where a freely placed layer's picture goes: its anchor's position, scale, rotation and skew, an
// optional box the picture is fitted into, and a 3-D turn. Pairs are [x, y] (or [width, height]).

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

#include "json/record.h"
#include "model/records/layers/turn3d.h"

namespace tandra {

enum class BoundsKind : uint8_t { stretch, fit, fill, scale_to_width, scale_to_height, max_only };
template <std::same_as<BoundsKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("BoundsKind", "stretch", "fit", "fill", "scale_to_width",
                                 "scale_to_height", "max_only");
}

struct Bounds {
    BoundsKind kind = BoundsKind::stretch;
    std::pair<double, double> size{};   // width, height
    std::pair<double, double> align{};  // x, y
    bool crop_to_bounds = false;
    std::pair<double, double> stretch{1, 1};

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

template <std::same_as<Bounds> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Bounds", json::required("kind", &Self::kind),
                        json::required("size", &Self::size), json::required("align", &Self::align),
                        json::required("crop_to_bounds", &Self::crop_to_bounds),
                        json::defaulted("stretch", &Self::stretch)
                            .omit_when([](const std::pair<double, double>& s) {
                                return s.first == 1.0 && s.second == 1.0;
                            }));
}

struct Transform {
    std::pair<double, double> pos{};
    std::pair<double, double> anchor{};
    std::pair<double, double> scale{1, 1};
    double rotation = 0;  // degrees
    double skew = 0;
    std::optional<Bounds> bounds;  // none: no box
    Turn3d three_d;

    friend bool operator==(const Transform&, const Transform&) = default;
};

// "bounds" is written as null when there is none, and in the array form it needs its element.
template <std::same_as<Transform> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Transform", json::required("pos", &Self::pos), json::required("anchor", &Self::anchor),
        json::required("scale", &Self::scale), json::required("rotation", &Self::rotation),
        json::defaulted("skew", &Self::skew).omit_when([](double v) { return v == 0.0; }),
        json::optional("bounds", &Self::bounds),
        json::defaulted("three_d", &Self::three_d).omit_when(is_default_turn));
}

}  // namespace tandra
