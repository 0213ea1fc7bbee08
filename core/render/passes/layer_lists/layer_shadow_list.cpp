#include "render/passes/layer_lists/layer_shadow_list.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

std::vector<LayerShadow> layer_shadows_of(std::span<const CastHalo> halos, double scale,
                                          uint32_t target_height) {
    const double k =
        std::isfinite(scale) && scale > 0 ? scale / std::max<uint32_t>(target_height, 1) : 0.0;
    std::vector<LayerShadow> out;
    for (const CastHalo& halo : halos.first(std::min(halos.size(), most_layer_shadows))) {
        out.push_back({float(halo.offset[0] * k),
                       float(halo.offset[1] * k),
                       {halo.colour[0], halo.colour[1], halo.colour[2], halo.opacity},
                       float(halo.radius * k)});
    }
    return out;
}

}  // namespace tandra::render
