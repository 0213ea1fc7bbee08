#pragma once
// Clipping of a layer to the layer below it: while `to_below` is on, the layer shows only where
// the layer under it has a picture, kept `keep_inside` pixels inside that layer's edge.

#include <concepts>

#include "json/record.h"

namespace tandra {

struct Clip {
    bool to_below = false;
    double keep_inside = 0;  // pixels

    friend bool operator==(const Clip&, const Clip&) = default;
};

// Equal to 0.0 exactly: a not-a-number inset counts as set and is written (as null).
constexpr bool keeps_no_inset(double keep_inside) {
    return keep_inside == 0.0;
}

template <std::same_as<Clip> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Clip", json::defaulted("to_below", &Self::to_below).omit_when(json::when_false),
        json::defaulted("keep_inside", &Self::keep_inside).omit_when(keeps_no_inset));
}

// An item leaves out a clip that clips nothing.
constexpr bool clips_nothing(const Clip& clip) {
    return !clip.to_below && keeps_no_inset(clip.keep_inside);
}

}  // namespace tandra
