#pragma once
// The halos of a layer's look (its source's outer glows and drop shadows) as the shadows the
// layer list casts from the layer's shape: each halo's offset and softness, given in the look's
// frame units, carried through the layer's placement into units of the drawn picture's height.

#include <vector>

#include "render/composition/layout/laid_out_scene.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// None for a layer without a look or halos, or whose placement folds its frame to a line.
std::vector<LayerShadow> look_halo_shadows(const PlacedLayer& layer);

}  // namespace tandra::render
