#pragma once
// Which layers of a scene can really be seen: each drawn quad sampled on a 64 x 64 grid over its
// bounding box, a point counting as hidden when a quad drawn later covers it (geometry only, not
// transparency). A quad is seen when fewer than 95 % of its points are hidden; what it shows is
// listed once, ordered by where its uncovered part lies on the canvas, left to right, then top to
// bottom.

#include <array>
#include <vector>

#include "render/composition/layout_spine/scene_layout.h"

namespace tandra::render {

using ScreenQuad = std::array<LayoutPoint, 4>;

// Whether the point lies inside the quad (corners in order round it).
bool point_in_quad(const ScreenQuad& quad, LayoutPoint point);

// The ids (a source, or a nested scene) the scene's visible layers show, in position order.
std::vector<Uuid> visible_layer_sources(const LayoutContext& context, const Uuid& scene);

}  // namespace tandra::render
