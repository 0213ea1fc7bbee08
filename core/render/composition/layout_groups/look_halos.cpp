#include "render/composition/layout_groups/look_halos.h"

#include <algorithm>
#include <cmath>

#include "render/passes/filter_params/filter_tables.h"
#include "render/passes/layer_filters/cast_halos.h"

namespace tandra::render {

void fill_look_halos(Look& look, const Source& source, std::array<double, 2> frame,
                     std::array<double, 2> picture) {
    look.nhalos = 0;
    look.halos = {};
    const double pw = std::max(picture[0], 1e-9);
    const double ph = std::max(picture[1], 1e-9);
    // Frame units per picture pixel along each side, and for a length in any direction.
    const double sx = frame[0] / pw;
    const double sy = frame[1] / ph;
    const double k = std::sqrt(std::abs(frame[0] * frame[1]) / (pw * ph));
    const std::vector<CastHalo> halos =
        cast_halos(source.filters, most_look_halos,
                   [](const Filter& filter) { return shadow_lift_of(filter.id); });
    for (const CastHalo& cast : halos) {
        LookHalo& halo = look.halos[look.nhalos++];
        halo.offset = {static_cast<float>(cast.offset[0] * sx),
                       static_cast<float>(cast.offset[1] * sy)};
        halo.softness = static_cast<float>(cast.radius * k);
        halo.opacity = cast.opacity;
        halo.color = {cast.colour[0], cast.colour[1], cast.colour[2], 1};
    }
}

}  // namespace tandra::render
