#pragma once
// The step bodies that act on clip walls (sources showing a wall of tiles, each playing a clip
// from a folder): one operation on a wall, and picking one of its tiles. The operation,
// `ClipWallOp`, stands in the step object itself, tagged by "op". Tiles are numbered from 1, left
// to right and top to bottom as the wall starts; any number is read, whether the wall has such a
// tile is decided when the step runs.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

// ---- The operations ----

// The wall shows the videos of another folder; the text is kept as given.
struct ClipWallSetFolder {
    std::string folder;
    friend bool operator==(const ClipWallSetFolder&, const ClipWallSetFolder&) = default;
};
constexpr auto describe(json::As<ClipWallSetFolder>) {
    return json::fields(json::required("folder", &ClipWallSetFolder::folder));
}

// The drift eases to a stop; the clips keep playing.
struct ClipWallPause {
    friend bool operator==(const ClipWallPause&, const ClipWallPause&) = default;
};
struct ClipWallResume {
    friend bool operator==(const ClipWallResume&, const ClipWallResume&) = default;
};
struct ClipWallToggleDrift {
    friend bool operator==(const ClipWallToggleDrift&, const ClipWallToggleDrift&) = default;
};

// None takes the highlight off. Tiles that may be none are always written, null for none.
struct ClipWallHighlight {
    std::optional<uint32_t> tile;
    friend bool operator==(const ClipWallHighlight&, const ClipWallHighlight&) = default;
};
constexpr auto describe(json::As<ClipWallHighlight>) {
    return json::fields(json::optional_defaulted("tile", &ClipWallHighlight::tile));
}

// Dims every tile but the highlighted or zoomed one, or brings them back.
struct ClipWallDimOthers {
    bool on = false;
    friend bool operator==(const ClipWallDimOthers&, const ClipWallDimOthers&) = default;
};
constexpr auto describe(json::As<ClipWallDimOthers>) {
    return json::fields(json::required("on", &ClipWallDimOthers::on));
}

// The tile shows a scene (live, with its layers) or a source instead of its clip; none puts its
// own clip back.
struct ClipWallSwap {
    uint32_t tile = 0;
    std::optional<Uuid> show;
    friend bool operator==(const ClipWallSwap&, const ClipWallSwap&) = default;
};
constexpr auto describe(json::As<ClipWallSwap>) {
    return json::fields(json::required("tile", &ClipWallSwap::tile),
                        json::optional_defaulted("show", &ClipWallSwap::show));
}

// The view moves onto the tile until it fills the wall; with `finish` on until it is the whole
// frame, and the program then switches to the scene it shows. None moves back out.
struct ClipWallFocus {
    std::optional<uint32_t> tile;
    bool finish = false;
    friend bool operator==(const ClipWallFocus&, const ClipWallFocus&) = default;
};
constexpr auto describe(json::As<ClipWallFocus>) {
    return json::fields(
        json::optional_defaulted("tile", &ClipWallFocus::tile),
        json::defaulted("finish", &ClipWallFocus::finish).omit_when(json::when_false));
}

// Starts on the tile as the whole frame and pulls back to the wall; none: the tile in view.
struct ClipWallPullBack {
    std::optional<uint32_t> tile;
    friend bool operator==(const ClipWallPullBack&, const ClipWallPullBack&) = default;
};
constexpr auto describe(json::As<ClipWallPullBack>) {
    return json::fields(json::optional_defaulted("tile", &ClipWallPullBack::tile));
}

struct ClipWallReshuffle {
    friend bool operator==(const ClipWallReshuffle&, const ClipWallReshuffle&) = default;
};
// No highlight, nothing dimmed, every tile its own clip, the whole wall in view.
struct ClipWallReset {
    friend bool operator==(const ClipWallReset&, const ClipWallReset&) = default;
};

// Every tile but this one goes dark, then the wall comes back ring by ring around it after
// `delay_ms`; none: the tile in view. The delay is always written.
struct ClipWallBuildOut {
    std::optional<uint32_t> tile;
    uint32_t delay_ms = 0;
    friend bool operator==(const ClipWallBuildOut&, const ClipWallBuildOut&) = default;
};
constexpr auto describe(json::As<ClipWallBuildOut>) {
    return json::fields(json::optional_defaulted("tile", &ClipWallBuildOut::tile),
                        json::defaulted("delay_ms", &ClipWallBuildOut::delay_ms));
}

// Messages name it "Op", as they do the timer's and the neon sign's operations.
using ClipWallOp =
    std::variant<ClipWallSetFolder, ClipWallPause, ClipWallResume, ClipWallToggleDrift,
                 ClipWallHighlight, ClipWallDimOthers, ClipWallSwap, ClipWallFocus,
                 ClipWallPullBack, ClipWallReshuffle, ClipWallReset, ClipWallBuildOut>;
constexpr auto describe(json::As<ClipWallOp>) {
    return json::internally_tagged<ClipWallOp>(
        "Op", "op", json::struct_variant<ClipWallSetFolder>("set_folder", "SetFolder"),
        json::unit_variant<ClipWallPause>("pause", "Pause"),
        json::unit_variant<ClipWallResume>("resume", "Resume"),
        json::unit_variant<ClipWallToggleDrift>("toggle_drift", "ToggleDrift"),
        json::struct_variant<ClipWallHighlight>("highlight", "Highlight"),
        json::struct_variant<ClipWallDimOthers>("dim_others", "DimOthers"),
        json::struct_variant<ClipWallSwap>("swap", "Swap"),
        json::struct_variant<ClipWallFocus>("focus", "Focus"),
        json::struct_variant<ClipWallPullBack>("pull_back", "PullBack"),
        json::unit_variant<ClipWallReshuffle>("reshuffle", "Reshuffle"),
        json::unit_variant<ClipWallReset>("reset", "Reset"),
        json::struct_variant<ClipWallBuildOut>("build_out", "BuildOut"));
}

// ---- The steps ----

// `tile_from` names the run value whose tile number the operation takes in place of its own
// "tile": "steps.", the label of an earlier clip_wall_pick step, ".tile".
struct StepClipWall {
    Uuid source;
    ClipWallOp op;
    std::optional<std::string> tile_from;
    friend bool operator==(const StepClipWall&, const StepClipWall&) = default;
};
constexpr auto describe(json::As<StepClipWall>) {
    // "source" is declared first, so a step without it is refused before its operation is read.
    return json::fields(
        json::required("source", &StepClipWall::source), json::spread(&StepClipWall::op),
        json::optional_defaulted("tile_from", &StepClipWall::tile_from).omit_when(json::when_none));
}

// Picks a tile at random among those on screen (or those `scene` shows), or the one nearest the
// middle with `center`. `margin` is how far inside the picture's edges a tile must lie, as a
// fraction of the picture, used clamped to 0..0.45; the same `seed` picks the same tile among
// the same candidates.
struct StepClipWallPick {
    Uuid source;
    double margin = 0.05;
    std::optional<uint64_t> seed;
    std::optional<Uuid> scene;
    bool partly = false;
    bool center = false;
    friend bool operator==(const StepClipWallPick&, const StepClipWallPick&) = default;
};
constexpr auto describe(json::As<StepClipWallPick>) {
    using S = StepClipWallPick;
    return json::fields(json::required("source", &S::source), json::defaulted("margin", &S::margin),
                        json::optional_defaulted("seed", &S::seed).omit_when(json::when_none),
                        json::optional_defaulted("scene", &S::scene).omit_when(json::when_none),
                        json::defaulted("partly", &S::partly).omit_when(json::when_false),
                        json::defaulted("center", &S::center).omit_when(json::when_false));
}

}  // namespace tandra
