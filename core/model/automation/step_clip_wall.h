#pragma once
// The step bodies that act on clip walls (sources showing a wall of tiles, each playing a clip
// from a folder): one operation on a wall, and picking one of its tiles. The operation,
// `ClipWallOp`, stands in the step object itself, tagged by "op".

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/sources/clip_wall_op.h"

namespace tandra {

// `tile_from` names the run value whose tile number the operation takes in place of its own
// "tile": "steps.", the label of an earlier clip_wall_pick step, ".tile".
struct StepClipWall {
    Uuid source;
    ClipWallOp op;
    std::optional<std::string> tile_from;
    friend bool operator==(const StepClipWall&, const StepClipWall&) = default;
};
template <std::same_as<StepClipWall> Self>
constexpr auto describe(json::As<Self>) {
    // "source" is declared first, so a step without it is refused before its operation is read.
    return json::fields(
        json::required("source", &Self::source), json::spread(&Self::op),
        json::optional_defaulted("tile_from", &Self::tile_from).omit_when(json::when_none));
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
template <std::same_as<StepClipWallPick> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::required("source", &S::source), json::defaulted("margin", &S::margin),
                        json::optional_defaulted("seed", &S::seed).omit_when(json::when_none),
                        json::optional_defaulted("scene", &S::scene).omit_when(json::when_none),
                        json::defaulted("partly", &S::partly).omit_when(json::when_false),
                        json::defaulted("center", &S::center).omit_when(json::when_false));
}

}  // namespace tandra
