#pragma once
// A run of a layer list drawn on its own (one run of a scene drawn run by run): the run's
// layers and everything of the list that lies wholly inside the run, counted from the run's
// first layer.

#include <cstdint>

#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// Layers [first, end) with their pictures, per-layer tables (crop overrides, never-opaque and
// mask-only layers, blur boxes, shadows) and the clip groups whose base and clipped layers all
// lie in the run, every index less `first`. A clip group reaching outside the run is left out,
// not cut: its clipped layers would show through a part of their base. A range past the list is
// cut to it, and `first` past `end` gives an empty list; the frame size and reference height are
// kept.
PreparedLayerList slice_draw_plan(const PreparedLayerList& list, uint64_t first, uint64_t end);

}  // namespace tandra::render
