#pragma once
// A layer of a transition's synthetic scene as it stands at a moment: its own running move
// evaluated into its placement, crop and opacity, and the whole-canvas placement as the free
// transform it amounts to, so two placements of different kinds can glide.

#include <cstdint>

#include "model/records/layers/item.h"
#include "render/composition/layout_spine/layer_transform.h"

namespace tandra::render {

// A copy with its placement, crop and opacity at `time_ms` and no motion left.
Item layer_settled_at(const Item& layer, int64_t time_ms);

// A whole-canvas placement as a free transform at the origin, stretched over `frame`; a free
// placement unchanged.
Placement whole_canvas_as_free(const Placement& placement, LayoutVec frame);

}  // namespace tandra::render
