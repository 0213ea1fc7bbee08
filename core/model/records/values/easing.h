#pragma once
// How a timed change (a move, a fade) runs over its duration: a curve, and which end of the run
// it shapes. The curves are evaluated the same way everywhere, so the renderer, the command bus
// and the front end see one in-between value for one moment.

#include <concepts>
#include <cstdint>

#include "json/record.h"

namespace tandra {

enum class Curve : uint8_t {
    linear,
    quadratic,
    cubic,
    quartic,
    quintic,
    sine,
    circular,
    exponential,
    elastic,
    bounce,
    back,
};
template <std::same_as<Curve> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Curve", "linear", "quadratic", "cubic", "quartic", "quintic",
                                 "sine", "circular", "exponential", "elastic", "bounce", "back");
}

enum class EaseMode : uint8_t { in, out, in_out };
template <std::same_as<EaseMode> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("EaseMode", "in", "out", "in_out");
}

struct Easing {
    Curve curve = Curve::linear;
    EaseMode mode = EaseMode::in;

    friend bool operator==(const Easing&, const Easing&) = default;
};

template <std::same_as<Easing> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Easing", json::required("curve", &Self::curve),
                        json::required("mode", &Self::mode));
}

// The curve's ease-in form at x, unclamped: "back" and "elastic" leave 0..1 between the ends.
double ease_curve(Curve curve, double x);

// x clamped to 0..1 (not-a-number counts as 0), then shaped by the curve and the mode.
double ease_progress(EaseMode mode, Curve curve, double x);

}  // namespace tandra
