#pragma once
// The projective matrix of a layer's 3-D turn: it maps points of the flat layer to where they
// appear on the canvas. The renderer applies it to the corners of the layer's quads (and divides
// by w for perspective-correct texturing); the front end draws the turned outline with it.

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "model/records/layers/turn3d.h"

namespace tandra {

// Rows h00 h01 h02, h10 h11 h12, h20 h21 h22: a point (x, y) maps to
// ((h00·x + h01·y + h02) / w, (h10·x + h11·y + h12) / w) with w = h20·x + h21·y + h22.
using TurnMatrix = std::array<double, 9>;

// The layer turns about `centre`; `corners` (any number, usually four, in the centre's units)
// keep the nearest corner in front of the camera. None when the turn cannot be projected (a
// value that is infinite or not a number): the layer is then drawn flat.
std::optional<TurnMatrix> turn3d_projection(const Turn3d& turn, std::pair<double, double> centre,
                                            std::span<const std::pair<double, double>> corners);

}  // namespace tandra
