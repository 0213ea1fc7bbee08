#include "render/layout_groups/look_halos.h"

#include <algorithm>
#include <cmath>

#include "render/filter_params/filter_tables.h"
#include "render/layer_filters/filter_handling.h"
#include "render/layer_filters/shape_filter_settings.h"
#include "render/scenes/scene_filters.h"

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
    for (const Filter& filter : source.filters) {
        if (!filter.enabled || !filter_kind_has_pass(filter.type_id))
            continue;
        if (filter.type_id != "tandra.filter.glow" && filter.type_id != "tandra.filter.shadow")
            continue;
        if (glow_shadow_placement(filter.type_id, filter.props))
            continue;
        if (look.nhalos >= most_look_halos)
            return;
        const HaloSettings s =
            read_halo_settings(filter.type_id, filter.props, shadow_lift_of(filter.id));
        if (!(s.alpha > 0))
            continue;
        LookHalo& halo = look.halos[look.nhalos++];
        halo.offset = {static_cast<float>(s.offset[0] * sx), static_cast<float>(s.offset[1] * sy)};
        halo.softness = static_cast<float>(s.radius * k);
        halo.opacity = s.alpha;
        halo.color = {s.colour[0], s.colour[1], s.colour[2], 1};
    }
}

}  // namespace tandra::render
