#pragma once
// Where followed pictures and effect layers sat on the canvas in the last composed frame, and
// what the by-position tints make of it: the data the spread pass draws with, and the one colour
// a layer border takes from an ambient effect at its own place. Canvas units are canvas heights,
// 0 at the top left.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "render/generated/ambient_match/ambient_cache_key.h"
#include "render/generated/ambient_match/ambient_match.h"
#include "render/generated/ambient_tints/ambient_tints.h"

namespace tandra::render {

struct AmbientPlacement {
    std::array<double, 4> box{};  // x0, y0, x1, y1
    Uuid item;
    Uuid node;
    std::array<double, 6> transform{};  // x = a u + c v + tx, y = b u + d v + ty
};

struct AmbientPlacements {
    std::vector<AmbientPlacement> records;
    double aspect = 16.0 / 9.0;
    std::optional<Uuid> canvas_node;  // the canvas's own scene
};

// The node's placement of the largest area (the later of equal ones); none when not drawn.
const AmbientPlacement* largest_placement(const AmbientPlacements& placements, const Uuid& node);

// The canvas's own node covers the canvas; any other its largest placement.
std::optional<std::array<double, 6>> node_placement_transform(const AmbientPlacements& placements,
                                                              const Uuid& node);

// The spread pass's data for a by-position effect owned by `owner` and following `followed`: the
// first eight followed nodes that are on the canvas (those that are not still count towards the
// eight), each with its spread tint; none when the owner is not on the canvas or no followed node
// is.
std::optional<SpreadData> spread_data_of(const AmbientPlacements& placements,
                                         const AmbientTints& tints,
                                         const AmbientMatchSettings& settings, const Uuid& effect,
                                         const Uuid& owner, std::span<const Uuid> followed);

// A border's colour: sRGB, the brightest channel 1, and how much of it to show.
struct BorderAmbient {
    std::array<float, 3> colour{1, 1, 1};
    float amount = 0;
};

// The effect's uniform tint, or for a by-position effect the spread tints mixed by their
// distance from the centre of the border item's first placement (the uniform tint when the
// border or every followed node is off the canvas). None when the effect has no tint.
std::optional<BorderAmbient> border_ambient_colour(const AmbientPlacements& placements,
                                                   const AmbientTints& tints,
                                                   const AmbientMatchSettings& settings,
                                                   const Uuid& effect, const Uuid& border_item,
                                                   std::span<const Uuid> followed);

}  // namespace tandra::render
