#pragma once
// A layer's turn in three dimensions: yaw, pitch and roll in degrees about its centre, seen
// through a camera with a field of view (degrees) from an extra distance. Every member has a
// default, and the writer leaves out the members that hold it, so a flat layer writes {}.

#include <concepts>

#include "json/record.h"

namespace tandra {

struct Turn3d {
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
    double fov = 45;
    double depth = 0;

    friend bool operator==(const Turn3d&, const Turn3d&) = default;
};

// Exact comparisons, as the writer makes them: not-a-number never equals a default, so it is
// written (as null).
constexpr bool is_default_turn(const Turn3d& t) {
    return t.yaw == 0.0 && t.pitch == 0.0 && t.roll == 0.0 && t.fov == 45.0 && t.depth == 0.0;
}

template <std::same_as<Turn3d> Self>
constexpr auto describe(json::As<Self>) {
    constexpr auto when_zero = [](double v) { return v == 0.0; };
    return json::record(
        "Turn3d", json::defaulted("yaw", &Self::yaw).omit_when(when_zero),
        json::defaulted("pitch", &Self::pitch).omit_when(when_zero),
        json::defaulted("roll", &Self::roll).omit_when(when_zero),
        json::defaulted("fov", &Self::fov).omit_when([](double v) { return v == 45.0; }),
        json::defaulted("depth", &Self::depth).omit_when(when_zero));
}

}  // namespace tandra
