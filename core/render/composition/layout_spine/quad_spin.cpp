#include "render/composition/layout_spine/quad_spin.h"

#include <cmath>

namespace tandra::render {

void turn_quads(std::span<PlacedLayer> quads, std::pair<double, double> centre, double degrees,
                double scale) {
    const double radians = degrees * 0.017453292519943295;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const auto [cx, cy] = centre;
    for (PlacedLayer& quad : quads) {
        for (LayoutPoint& p : quad.corners) {
            const double x = p[0] - cx;
            const double y = p[1] - cy;
            p = {cx + x * scale * c - y * scale * s, cy + x * scale * s + y * scale * c};
        }
    }
}

}  // namespace tandra::render
