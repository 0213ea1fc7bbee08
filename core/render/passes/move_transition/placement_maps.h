#pragma once
// A nested layer's placement carried out into the outer layout: composed with the affine map of
// the layer that shows its scene, as a free transform of the outer layout.

#include <optional>

#include "model/records/layers/placement.h"
#include "render/composition/layout_spine/layer_transform.h"

namespace tandra::render {

// The placement seen through `map` (only its axes and origin are read). `width` and `height` are
// the inner frame's size, `outer_height` the outer frame's height; the whole canvas counts as a
// stretched box over the inner frame. None when the map with the placement's own turn and skew
// folds the layer flat or mirrors it, or leaves a skew of more than 89 degrees. The 3-D turn is
// not carried.
std::optional<Placement> placement_through_affine(const Placement& placement,
                                                  const LayerTransform& map, double width,
                                                  double height, double outer_height);

}  // namespace tandra::render
