#pragma once
// What the ambient match effects read of the program's frames beside the samples: whether a
// followed node shows a live source (a live picture that is flat counts as no signal), where the
// items of the program's scene sat on the canvas, and the spread data in the form the layer
// filters draw it.

#include <optional>

#include "model/state/model_state.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/generated/ambient_match/ambient_cache_key.h"
#include "render/generated/ambient_tints/ambient_placements.h"
#include "render/passes/layer_filters/ambient_params.h"

namespace tandra::clock {

// The node is a live source, links to one, or is a scene holding one (nested scenes and linking
// sources inside it included).
bool node_shows_live_source(const ModelState& snapshot, const Uuid& node);

// Some enabled ambient match effect of a source or a scene spreads its tint by position, or an
// aurora chooses among its followed sources by their places: only then are the program's
// placements recorded.
bool placements_needed(const ModelState& snapshot);

// The canvas places of the items of the scene `groups` draws on a canvas of that aspect: per item
// the bounding box of its layers and the map from the picture it shows (uv 0 to 1, before its
// crop) onto the canvas, in canvas heights, the items of the scenes nested in it (32 levels down
// at most) placed where their scenes show them. The drawn scene is the canvas's own node.
render::AmbientPlacements program_placements(const ModelState& snapshot,
                                             const render::SceneGroups& groups, double aspect);

// The spread data as the by-position pass takes it.
render::AmbientNeighbours spread_neighbours(const render::SpreadData& spread);

}  // namespace tandra::clock
