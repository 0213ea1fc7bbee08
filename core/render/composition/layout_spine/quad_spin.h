#pragma once
// A group of quads turned and scaled about one point, as the transition passes spin the cut-up
// parts of a layer; only the corners move.

#include <span>
#include <utility>

#include "render/composition/layout/laid_out_scene.h"

namespace tandra::render {

void turn_quads(std::span<PlacedLayer> quads, std::pair<double, double> centre, double degrees,
                double scale);

}  // namespace tandra::render
