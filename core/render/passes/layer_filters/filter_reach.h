#pragma once
// How far a layer's filters draw beyond its picture: outer glows and shadows, outlines drawn
// outside the edge and neon tubes with their glow need that much transparent room around the
// picture, or what they draw is cut off at its edge.

#include <functional>
#include <span>

#include "model/records/sources/filter.h"

namespace tandra::render {

// Pixels the enabled filters reach beyond the picture on each side: the largest of them, 0 when
// none draws outside. `shadow_lift` gives a shadow's current lift (0 when empty), which moves
// and softens it further.
float filter_reach(std::span<const Filter> filters,
                   const std::function<float(const Filter&)>& shadow_lift = {});

}  // namespace tandra::render
