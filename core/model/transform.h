#pragma once
// Where a freely placed layer's picture goes: its anchor's position, scale, rotation and skew, an
// optional box the picture is fitted into, and a 3-D turn. Pairs are [x, y] (or [width, height]).

#include <cstdint>
#include <optional>
#include <utility>

#include "json/json.h"
#include "model/turn3d.h"

namespace tandra {

enum class BoundsKind : uint8_t { stretch, fit, fill, scale_to_width, scale_to_height, max_only };
constexpr auto describe(json::As<BoundsKind>) {
    return json::unit_enum<BoundsKind>("BoundsKind", "stretch", "fit", "fill", "scale_to_width",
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

constexpr auto describe(json::As<Bounds>) {
    return json::record("Bounds", json::required("kind", &Bounds::kind),
                        json::required("size", &Bounds::size),
                        json::required("align", &Bounds::align),
                        json::required("crop_to_bounds", &Bounds::crop_to_bounds),
                        json::defaulted("stretch", &Bounds::stretch)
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
constexpr auto describe(json::As<Transform>) {
    return json::record(
        "Transform", json::required("pos", &Transform::pos),
        json::required("anchor", &Transform::anchor), json::required("scale", &Transform::scale),
        json::required("rotation", &Transform::rotation),
        json::defaulted("skew", &Transform::skew).omit_when([](double v) { return v == 0.0; }),
        json::optional("bounds", &Transform::bounds),
        json::defaulted("three_d", &Transform::three_d).omit_when(is_default_turn));
}

}  // namespace tandra
