#pragma once
// A layer's 3-D turn applied to the quads it made: every corner mapped through the turn's
// perspective map about the placement's position, and its corner weight multiplied by the
// corner's own w, so the picture is drawn perspective-correct across the turned quad.

#include <span>
#include <utility>

#include "model/records/layers/turn3d.h"
#include "render/composition/layout/laid_out_scene.h"

namespace tandra::render {

// Whether the turn changes anything: some of yaw, pitch, roll and depth is not 0 (the field of
// view alone turns nothing).
bool turn_is_flat(const Turn3d& turn);

// A turn the map declines (not finite) leaves the quads as they were, weights included.
void turn_quads_3d(std::span<PlacedLayer> quads, const Turn3d& turn,
                   std::pair<double, double> centre);

}  // namespace tandra::render
