#include "render/composition/layout_spine/quad_turns.h"

#include <vector>

#include "model/effects/turn3d_projection.h"

namespace tandra::render {

bool turn_is_flat(const Turn3d& turn) {
    return turn.yaw == 0 && turn.pitch == 0 && turn.roll == 0 && turn.depth == 0;
}

void turn_quads_3d(std::span<PlacedLayer> quads, const Turn3d& turn,
                   std::pair<double, double> centre) {
    if (quads.empty())
        return;
    std::vector<std::pair<double, double>> corners;
    corners.reserve(quads.size() * 4);
    for (const PlacedLayer& quad : quads) {
        for (const LayoutPoint& c : quad.corners)
            corners.emplace_back(c[0], c[1]);
    }
    const std::optional<TurnMatrix> map = turn3d_projection(turn, centre, corners);
    if (!map)
        return;
    const TurnMatrix& m = *map;
    for (PlacedLayer& quad : quads) {
        for (size_t i = 0; i < 4; ++i) {
            const double x = quad.corners[i][0];
            const double y = quad.corners[i][1];
            const double w = m[6] * x + m[7] * y + m[8];
            quad.corners[i] = {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
            quad.depth[i] = static_cast<float>(quad.depth[i] * w);
        }
    }
}

}  // namespace tandra::render
