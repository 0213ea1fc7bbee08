#pragma once
// A layer's border: one colour or a gradient, flat or drawn as a neon tube, standing still,
// pulsing or travelling around the layer, optionally taking on an Ambient background's colour and
// swelling with a sound. Only "width" and "colors" are required; the writer leaves out the
// members that hold their defaults, except the six that describe every border.

#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/layers/border_audio.h"
#include "model/records/values/finite_number.h"
#include "model/records/values/rgba.h"

namespace tandra {

enum class BorderStyle : uint8_t { flat, tube };
template <std::same_as<BorderStyle> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("BorderStyle", "flat", "tube");
}

enum class BorderMotion : uint8_t { still, pulse, move };
template <std::same_as<BorderMotion> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("BorderMotion", "still", "pulse", "move");
}

// How often a steady tube dims or sputters for a moment, each tube on its own.
enum class IdleFlicker : uint8_t { off, rare, occasional, lively };
template <std::same_as<IdleFlicker> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("IdleFlicker", "off", "rare", "occasional", "lively");
}

// Where the border stands against the picture's edge: outside keeps the whole picture showing.
enum class BorderAlign : uint8_t { outside, center, inside };
template <std::same_as<BorderAlign> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("BorderAlign", "outside", "center", "inside");
}

struct Border {
    double width = 0;          // for the tube, how far its light reaches
    std::vector<Rgba> colors;  // two or more make a gradient around the layer
    double angle = 0.0;        // of the gradient
    double glow = 0.0;
    BorderMotion motion = BorderMotion::still;
    uint32_t period_ms = 2000;  // one pulse, or one trip around the layer
    BorderAlign align = BorderAlign::outside;
    std::optional<BorderAudio> audio;
    double ambient = 0.0;  // how much of an Ambient background's colour; brightness stays
    std::optional<Uuid> ambient_from;  // the layer with the Ambient match effect
    BorderStyle style = BorderStyle::flat;
    double core = 0.7;        // how white-hot the middle of the tube is
    double thickness = 3.0;   // of the glass tubing
    bool twin = false;        // two thin tubes with a dark gap, in the same width
    bool flicker_on = false;  // strikes like neon when the layer comes on air
    IdleFlicker idle_flicker = IdleFlicker::off;

    friend bool operator==(const Border&, const Border&) = default;
};

template <std::same_as<Border> Self>
constexpr auto describe(json::As<Self>) {
    using B = Self;
    using F = FiniteFloatCodec<double>;
    // Exact comparisons: a NaN compares unequal, so it is written (as null).
    constexpr auto when_zero = [](double v) { return v == 0.0; };
    constexpr auto when_default_core = [](double v) { return v == 0.7; };
    constexpr auto when_default_thickness = [](double v) { return v == 3.0; };
    constexpr auto when_first = [](auto v) { return static_cast<uint8_t>(v) == 0; };
    return json::record(
        "Border", json::required("width", &B::width).template with_codec<F>(),
        json::required("colors", &B::colors),
        json::defaulted("angle", &B::angle).template with_codec<F>(),
        json::defaulted("glow", &B::glow).template with_codec<F>(),
        json::defaulted("motion", &B::motion), json::defaulted("period_ms", &B::period_ms),
        json::defaulted("align", &B::align).omit_when(when_first),
        json::optional_defaulted("audio", &B::audio).omit_when(json::when_none),
        json::defaulted("ambient", &B::ambient).template with_codec<F>().omit_when(when_zero),
        json::optional_defaulted("ambient_from", &B::ambient_from).omit_when(json::when_none),
        json::defaulted("style", &B::style).omit_when(when_first),
        json::defaulted("core", &B::core).template with_codec<F>().omit_when(when_default_core),
        json::defaulted("thickness", &B::thickness)
            .template with_codec<F>()
            .omit_when(when_default_thickness),
        json::defaulted("twin", &B::twin).omit_when(json::when_false),
        json::defaulted("flicker_on", &B::flicker_on).omit_when(json::when_false),
        json::defaulted("idle_flicker", &B::idle_flicker).omit_when(when_first));
}

}  // namespace tandra
