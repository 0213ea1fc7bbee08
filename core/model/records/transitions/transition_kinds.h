#pragma once
// The scene-transition kinds whose few members stand directly in the transition's object: cut,
// fade, fade to a colour, slide, swipe and luma wipe, with the pattern a luma wipe follows. The
// readers take the members as given; their ranges are the transition check's.

#include <concepts>
#include <string>
#include <variant>

#include "json/record.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/rgba.h"

namespace tandra {

// The picture whose brightness drives a luma wipe. A namespace of their own: `Image` says
// little outside a wipe.
namespace wipe_patterns {
struct Builtin {
    WipeShape shape = WipeShape::horizontal;
    friend bool operator==(const Builtin&, const Builtin&) = default;
};
template <std::same_as<Builtin> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("shape", &Self::shape));
}
struct Image {
    std::string path;  // a picture file, kept exactly as given
    friend bool operator==(const Image&, const Image&) = default;
};
template <std::same_as<Image> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path));
}
}  // namespace wipe_patterns

using WipePattern = std::variant<wipe_patterns::Builtin, wipe_patterns::Image>;

namespace wipe_patterns {
template <std::same_as<WipePattern> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("WipePattern", "kind",
                                         json::struct_variant<Builtin>("builtin", "Builtin"),
                                         json::struct_variant<Image>("image", "Image"));
}
}  // namespace wipe_patterns

namespace transition_kinds {

struct Cut {
    friend bool operator==(const Cut&, const Cut&) = default;
};

struct Fade {
    friend bool operator==(const Fade&, const Fade&) = default;
};

struct FadeToColor {
    Rgba color;
    double switch_point = 0.5;  // the share of the duration at which the scenes switch
    friend bool operator==(const FadeToColor&, const FadeToColor&) = default;
};
template <std::same_as<FadeToColor> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("color", &Self::color),
                        json::defaulted("switch_point", &Self::switch_point));
}

struct Slide {
    Direction direction = Direction::left;
    friend bool operator==(const Slide&, const Slide&) = default;
};
template <std::same_as<Slide> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::defaulted("direction", &Self::direction));
}

struct Swipe {
    Direction direction = Direction::left;
    bool swipe_in = false;  // the next scene swipes in over the one on air; false: that one out
    friend bool operator==(const Swipe&, const Swipe&) = default;
};
template <std::same_as<Swipe> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::defaulted("direction", &Self::direction),
                        json::defaulted("swipe_in", &Self::swipe_in));
}

struct LumaWipe {
    WipePattern pattern;
    double softness = 0.0;
    bool invert = false;
    friend bool operator==(const LumaWipe&, const LumaWipe&) = default;
};
template <std::same_as<LumaWipe> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::defaulted("pattern", &Self::pattern),
                        json::defaulted("softness", &Self::softness),
                        json::defaulted("invert", &Self::invert));
}

}  // namespace transition_kinds

}  // namespace tandra
