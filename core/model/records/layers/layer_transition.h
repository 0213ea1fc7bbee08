#pragma once
// A layer's own show and hide transitions, and the reveal an item keeps of the one that is
// running or ran last. The numbers of `LayerParams` are tuning the renderer interprets per
// effect; an absent one leaves the effect at its own default.

#include <concepts>
#include <cstdint>
#include <optional>

#include "json/record.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_bag.h"

namespace tandra {

struct LayerParams {
    std::optional<double> distance;  // in canvas heights
    std::optional<double> scale;
    std::optional<double> spin;  // degrees
    bool random_spin = false;
    bool random_side = false;
    std::optional<double> bounce;
    std::optional<double> settle;
    std::optional<double> blur;  // in canvas heights
    std::optional<double> curl;

    // Nothing tuned: written as {} alone and left out of its transition.
    bool empty() const {
        return !distance && !scale && !spin && !random_spin && !random_side && !bounce && !settle &&
               !blur && !curl;
    }

    friend bool operator==(const LayerParams&, const LayerParams&) = default;
};

template <std::same_as<LayerParams> Self>
constexpr auto describe(json::As<Self>) {
    using P = Self;
    return json::record(
        "LayerParams",
        json::optional_defaulted("distance", &P::distance).omit_when(json::when_none),
        json::optional_defaulted("scale", &P::scale).omit_when(json::when_none),
        json::optional_defaulted("spin", &P::spin).omit_when(json::when_none),
        json::defaulted("random_spin", &P::random_spin).omit_when(json::when_false),
        json::defaulted("random_side", &P::random_side).omit_when(json::when_false),
        json::optional_defaulted("bounce", &P::bounce).omit_when(json::when_none),
        json::optional_defaulted("settle", &P::settle).omit_when(json::when_none),
        json::optional_defaulted("blur", &P::blur).omit_when(json::when_none),
        json::optional_defaulted("curl", &P::curl).omit_when(json::when_none));
}

struct LayerTransition {
    LayerEffect effect = LayerEffect::fade;
    uint32_t duration_ms = 0;
    LayerEase ease = LayerEase::ease_in_out;
    Edge edge = Edge::left;  // where a show comes from and a hide goes to
    LayerParams params;
    std::optional<PackChoice> pack;  // the transition the "pack" effect plays
    bool reverse = false;            // the motion runs backwards; the layer still comes or goes
    uint32_t delay_ms = 0;           // waited before the motion begins

    friend bool operator==(const LayerTransition&, const LayerTransition&) = default;
};

template <std::same_as<LayerTransition> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::record(
        "LayerTransition", json::required("effect", &T::effect),
        json::required("duration_ms", &T::duration_ms), json::defaulted("ease", &T::ease),
        json::defaulted("edge", &T::edge),
        json::defaulted("params", &T::params).omit_when(json::when_empty),
        json::optional_defaulted("pack", &T::pack).omit_when(json::when_none),
        json::defaulted("reverse", &T::reverse).omit_when(json::when_false),
        json::defaulted("delay_ms", &T::delay_ms).omit_when([](uint32_t ms) { return ms == 0; }));
}

// None in either direction changes the layer at once.
struct LayerTransitions {
    std::optional<LayerTransition> show;
    std::optional<LayerTransition> hide;

    friend bool operator==(const LayerTransitions&, const LayerTransitions&) = default;
};

template <std::same_as<LayerTransitions> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::record("LayerTransitions",
                        json::optional_defaulted("show", &T::show).omit_when(json::when_none),
                        json::optional_defaulted("hide", &T::hide).omit_when(json::when_none));
}

struct Reveal {
    bool showing = false;        // a show; false for a hide
    int64_t started_ms = 0;      // ms since the Unix epoch, before the transition's delay
    LayerTransition transition;  // a copy: later edits of the layer's transitions leave it alone

    friend bool operator==(const Reveal&, const Reveal&) = default;
};

template <std::same_as<Reveal> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Reveal", json::required("showing", &Self::showing),
                        json::required("started_ms", &Self::started_ms),
                        json::required("transition", &Self::transition));
}

}  // namespace tandra
