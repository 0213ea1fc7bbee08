#pragma once
// The steps a layer list is drawn in: clip groups put their base layers, then the layers clipped
// to them, then the border and glow of base layers that have one, so the border lies over the
// clipped layers. Blur boxes cut the steps, since each needs the picture drawn so far.

#include <cstddef>
#include <vector>

#include "render/layer_lists/prepared_layer_list.h"
#include "render/quads/layer_coverage.h"

namespace tandra::render {

// Ranges past the list are cut to it, and a group never moves the walk backwards.
std::vector<LayerDrawEntry> layer_draw_steps(const PreparedLayerList& list);

// The positions in `steps` of blur boxes that have settings (parts 0 and 1).
std::vector<size_t> blur_box_cut_points(const PreparedLayerList& list,
                                        const std::vector<LayerDrawEntry>& steps);

}  // namespace tandra::render
