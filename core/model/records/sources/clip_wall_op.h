#pragma once
// `ClipWallOp`, one operation on a clip wall (called "Op" in messages, like the timer's and the
// neon sign's operations). It never travels alone: its "op" tag and members stand in the object
// of the automation step or edit command that carries it. Tiles are numbered from 1, left to
// right and top to bottom as the wall starts; any number is read, whether the wall has such a
// tile is decided when the operation is applied.
//
// A tile or node that may be none reads as none when absent or null, also off the end of a body
// in array form, and is always written, null for none.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra {

namespace wall_ops {
// The wall shows the videos of another folder; the text is kept as given.
struct SetFolder {
    std::string folder;
    friend bool operator==(const SetFolder&, const SetFolder&) = default;
};
template <std::same_as<SetFolder> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("folder", &Self::folder));
}
// The drift eases to a stop; the clips keep playing.
struct Pause {
    friend bool operator==(const Pause&, const Pause&) = default;
};
struct Resume {
    friend bool operator==(const Resume&, const Resume&) = default;
};
struct ToggleDrift {
    friend bool operator==(const ToggleDrift&, const ToggleDrift&) = default;
};
// No tile: take the highlight off.
struct Highlight {
    std::optional<uint32_t> tile;
    friend bool operator==(const Highlight&, const Highlight&) = default;
};
template <std::same_as<Highlight> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("tile", &Self::tile));
}
// Dims every tile but the highlighted or zoomed one, or brings them back.
struct DimOthers {
    bool on = false;
    friend bool operator==(const DimOthers&, const DimOthers&) = default;
};
template <std::same_as<DimOthers> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("on", &Self::on));
}
// The tile shows a scene (live, with its layers) or a source instead of its clip; no node puts
// its own clip back.
struct Swap {
    uint32_t tile = 0;
    std::optional<Uuid> show;
    friend bool operator==(const Swap&, const Swap&) = default;
};
template <std::same_as<Swap> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("tile", &Self::tile),
                        json::optional_defaulted("show", &Self::show));
}
// The view moves onto the tile until it fills the wall; with `finish` on until it is the whole
// frame, and the program then switches to the scene the tile shows. No tile: move back out to
// the whole wall.
struct Focus {
    std::optional<uint32_t> tile;
    bool finish = false;
    friend bool operator==(const Focus&, const Focus&) = default;
};
template <std::same_as<Focus> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("tile", &Self::tile),
                        json::defaulted("finish", &Self::finish).omit_when(json::when_false));
}
// Starts on the tile as the whole frame and pulls back to the wall. No tile: the tile in focus.
struct PullBack {
    std::optional<uint32_t> tile;
    friend bool operator==(const PullBack&, const PullBack&) = default;
};
template <std::same_as<PullBack> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("tile", &Self::tile));
}
struct Reshuffle {
    friend bool operator==(const Reshuffle&, const Reshuffle&) = default;
};
// No highlight, nothing dimmed, every tile its own clip, the whole wall in view.
struct Reset {
    friend bool operator==(const Reset&, const Reset&) = default;
};
// Every tile but this one goes dark, then the wall comes back ring by ring around it after
// `delay_ms` (always written). No tile: the tile in focus, else the one the view last came from.
struct BuildOut {
    std::optional<uint32_t> tile;
    uint32_t delay_ms = 0;
    friend bool operator==(const BuildOut&, const BuildOut&) = default;
};
template <std::same_as<BuildOut> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("tile", &Self::tile),
                        json::defaulted("delay_ms", &Self::delay_ms));
}
}  // namespace wall_ops

using ClipWallOp =
    std::variant<wall_ops::SetFolder, wall_ops::Pause, wall_ops::Resume, wall_ops::ToggleDrift,
                 wall_ops::Highlight, wall_ops::DimOthers, wall_ops::Swap, wall_ops::Focus,
                 wall_ops::PullBack, wall_ops::Reshuffle, wall_ops::Reset, wall_ops::BuildOut>;

// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
namespace wall_ops {
template <std::same_as<ClipWallOp> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "Op", "op", json::struct_variant<SetFolder>("set_folder", "SetFolder"),
        json::unit_variant<Pause>("pause", "Pause"), json::unit_variant<Resume>("resume", "Resume"),
        json::unit_variant<ToggleDrift>("toggle_drift", "ToggleDrift"),
        json::struct_variant<Highlight>("highlight", "Highlight"),
        json::struct_variant<DimOthers>("dim_others", "DimOthers"),
        json::struct_variant<Swap>("swap", "Swap"), json::struct_variant<Focus>("focus", "Focus"),
        json::struct_variant<PullBack>("pull_back", "PullBack"),
        json::unit_variant<Reshuffle>("reshuffle", "Reshuffle"),
        json::unit_variant<Reset>("reset", "Reset"),
        json::struct_variant<BuildOut>("build_out", "BuildOut"));
}
}  // namespace wall_ops

}  // namespace tandra
