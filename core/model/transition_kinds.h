#pragma once
// The scene-transition kinds whose few members stand directly in the transition's object: cut,
// fade, fade to a colour, slide, swipe and luma wipe, with the pattern a luma wipe follows. The
// readers take the members as given; their ranges are the transition check's.

#include <string>
#include <variant>

#include "json/json.h"
#include "model/persisted_enums.h"
#include "model/rgba.h"

namespace tandra {

// The picture whose brightness drives a luma wipe. A namespace of their own: `Image` says
// little outside a wipe.
namespace wipe_patterns {
struct Builtin {
    WipeShape shape = WipeShape::horizontal;
    friend bool operator==(const Builtin&, const Builtin&) = default;
};
constexpr auto describe(json::As<Builtin>) {
    return json::fields(json::required("shape", &Builtin::shape));
}
struct Image {
    std::string path;  // a picture file, kept exactly as given
    friend bool operator==(const Image&, const Image&) = default;
};
constexpr auto describe(json::As<Image>) {
    return json::fields(json::required("path", &Image::path));
}
}  // namespace wipe_patterns

using WipePattern = std::variant<wipe_patterns::Builtin, wipe_patterns::Image>;

namespace wipe_patterns {
constexpr auto describe(json::As<WipePattern>) {
    return json::internally_tagged<WipePattern>("WipePattern", "kind",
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
constexpr auto describe(json::As<FadeToColor>) {
    return json::fields(json::required("color", &FadeToColor::color),
                        json::defaulted("switch_point", &FadeToColor::switch_point));
}

struct Slide {
    Direction direction = Direction::left;
    friend bool operator==(const Slide&, const Slide&) = default;
};
constexpr auto describe(json::As<Slide>) {
    return json::fields(json::defaulted("direction", &Slide::direction));
}

struct Swipe {
    Direction direction = Direction::left;
    bool swipe_in = false;  // the next scene swipes in over the one on air; false: that one out
    friend bool operator==(const Swipe&, const Swipe&) = default;
};
constexpr auto describe(json::As<Swipe>) {
    return json::fields(json::defaulted("direction", &Swipe::direction),
                        json::defaulted("swipe_in", &Swipe::swipe_in));
}

struct LumaWipe {
    WipePattern pattern;
    double softness = 0.0;
    bool invert = false;
    friend bool operator==(const LumaWipe&, const LumaWipe&) = default;
};
constexpr auto describe(json::As<LumaWipe>) {
    return json::fields(json::defaulted("pattern", &LumaWipe::pattern),
                        json::defaulted("softness", &LumaWipe::softness),
                        json::defaulted("invert", &LumaWipe::invert));
}

}  // namespace transition_kinds

}  // namespace tandra
