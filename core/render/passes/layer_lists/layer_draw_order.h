#pragma once
// The steps a layer list is drawn in: clip groups put their base layers, then the layers clipped
// to them, then the border and glow of base layers that have one, so the border lies over the
// clipped layers. Blur boxes cut the steps, since each needs the picture drawn so far.

#include <cstddef>
#include <vector>

#include "render/composition/quads/layer_coverage.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// Ranges past the list are cut to it, and a group never moves the walk backwards.
std::vector<LayerDrawEntry> layer_draw_steps(const PreparedLayerList& list);

// The settings of the blur box a step draws: a step of a layer's own picture (part 0 or 1; the
// border part draws no backdrop) whose layer has blur-box settings in the list. None for any
// other step.
const BlurBoxSettings* blur_box_step(const PreparedLayerList& list, const LayerDrawEntry& step);

// The positions in `steps` that draw a blur box (`blur_box_step`).
std::vector<size_t> blur_box_cut_points(const PreparedLayerList& list,
                                        const std::vector<LayerDrawEntry>& steps);

}  // namespace tandra::render
