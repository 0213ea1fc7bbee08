#include "render/composition/scenes/look_shadows.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

std::vector<LayerShadow> look_halo_shadows(const PlacedLayer& layer) {
    if (!layer.look || layer.look->nhalos == 0) {
        return {};
    }
    // The placement as a linear map from the look's frame to the layout, from the corners at
    // the top left, top right and bottom left.
    const auto& local = layer.local;
    const auto& at = layer.corners;
    const double a = double(local[1][0]) - local[0][0];
    const double b = double(local[1][1]) - local[0][1];
    const double c = double(local[3][0]) - local[0][0];
    const double d = double(local[3][1]) - local[0][1];
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12) {
        return {};
    }
    const double ux = at[1][0] - at[0][0];
    const double uy = at[1][1] - at[0][1];
    const double vx = at[3][0] - at[0][0];
    const double vy = at[3][1] - at[0][1];
    // [u v] times the inverse of [[a c] [b d]].
    const double m00 = (ux * d - vx * b) / det;
    const double m01 = (vx * a - ux * c) / det;
    const double m10 = (uy * d - vy * b) / det;
    const double m11 = (vy * a - uy * c) / det;
    const double length_scale = std::sqrt(std::abs(m00 * m11 - m01 * m10));
    if (!std::isfinite(length_scale) || length_scale <= 0) {
        return {};
    }
    std::vector<LayerShadow> shadows;
    const uint32_t count = std::min<uint32_t>(layer.look->nhalos, most_look_halos);
    for (uint32_t i = 0; i < count && shadows.size() < most_layer_shadows; ++i) {
        const LookHalo& halo = layer.look->halos[i];
        const double ox = halo.offset[0];
        const double oy = halo.offset[1];
        shadows.push_back({static_cast<float>(m00 * ox + m01 * oy),
                           static_cast<float>(m10 * ox + m11 * oy),
                           {halo.color[0], halo.color[1], halo.color[2], halo.opacity},
                           static_cast<float>(std::max(halo.softness * length_scale, 0.0))});
    }
    return shadows;
}

}  // namespace tandra::render
