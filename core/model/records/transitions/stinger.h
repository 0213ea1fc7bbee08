#pragma once
// The stinger transition's settings: a video played over the program while the scenes switch
// underneath it at its transition point, with an optional track matte that then decides what
// shows (white: the next scene, black: the scene on air, grays a blend).

#include <concepts>
#include <optional>
#include <string>
#include <variant>

#include "json/record.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/transitions/stinger_point.h"

namespace tandra {

// Where the matte picture comes from. A namespace of their own: `File` and `Mask` say little
// outside a matte.
namespace matte_layouts {
struct SideBySide {  // the stinger's own video, the matte on the right
    friend bool operator==(const SideBySide&, const SideBySide&) = default;
};
struct Stacked {  // the stinger's own video, the matte at the bottom
    friend bool operator==(const Stacked&, const Stacked&) = default;
};
struct File {  // a separate matte video
    std::string path;
    friend bool operator==(const File&, const File&) = default;
};
template <std::same_as<File> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path));
}
struct Mask {  // the whole video is the matte
    friend bool operator==(const Mask&, const Mask&) = default;
};
}  // namespace matte_layouts

using MatteLayout = std::variant<matte_layouts::SideBySide, matte_layouts::Stacked,
                                 matte_layouts::File, matte_layouts::Mask>;

namespace matte_layouts {
template <std::same_as<MatteLayout> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "MatteLayout", "kind", json::unit_variant<SideBySide>("side_by_side", "SideBySide"),
        json::unit_variant<Stacked>("stacked", "Stacked"),
        json::struct_variant<File>("file", "File"), json::unit_variant<Mask>("mask", "Mask"));
}
}  // namespace matte_layouts

// The layout's members stand in the matte's own object, beside "invert".
struct Matte {
    MatteLayout layout;
    bool invert = false;  // white and black swap roles

    friend bool operator==(const Matte&, const Matte&) = default;
};

template <std::same_as<Matte> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Matte", json::spread(&Self::layout),
                        json::defaulted("invert", &Self::invert));
}

// A stinger lasts as long as its video.
struct Stinger {
    std::string path;
    // When the scenes switch underneath; with a matte, only when their sound changes over.
    TransitionPoint point;
    std::optional<Matte> matte;
    StingerAudio audio = StingerAudio::fade_out_fade_in;
    bool monitor = false;     // heard in the headphones too
    bool hide_switch = true;  // the scene on air stays until the transition point

    friend bool operator==(const Stinger&, const Stinger&) = default;
};

template <std::same_as<Stinger> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record(
        "Stinger", json::required("path", &S::path), json::defaulted("point", &S::point),
        json::optional_defaulted("matte", &S::matte).omit_when(json::when_none),
        json::defaulted("audio", &S::audio), json::defaulted("monitor", &S::monitor),
        json::defaulted("hide_switch", &S::hide_switch));
}

}  // namespace tandra
