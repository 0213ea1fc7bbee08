#include "render/passes/layer_filters/filter_reach.h"

#include <algorithm>
#include <cmath>

#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/shape_filter_settings.h"

namespace tandra::render {
namespace {

float reach_of(const Filter& filter, const std::function<float(const Filter&)>& shadow_lift) {
    switch (filter_handling(filter.type_id, filter.props)) {
        case FilterHandling::outer_halo: {
            const float lift = shadow_lift ? shadow_lift(filter) : 0.0f;
            const HaloSettings s = read_halo_settings(filter.type_id, filter.props, lift);
            if (!(s.alpha > 0))
                return 0;
            // The blur spreads the radius on every side of the moved copy.
            return std::hypot(s.offset[0], s.offset[1]) + std::max(s.radius, 0.5f);
        }
        case FilterHandling::outline: {
            const OutlineSettings s = read_outline_settings(filter.props);
            const float outer = outline_widths(s)[0];
            return outline_draws(s) && outer > 0 ? outer + s.softness : 0.0f;
        }
        case FilterHandling::neon: {
            const NeonFilterSettings s = read_neon_filter_settings(filter.props);
            // An outline tube lies across the edge; the glow spreads past whatever is lit.
            const float tube = s.outline_tube ? s.width / 2 + s.thickness / 2 : 0.0f;
            return tube + (neon_glows(s) ? s.glow : 0.0f);
        }
        default:
            return 0;
    }
}

}  // namespace

float filter_reach(std::span<const Filter> filters,
                   const std::function<float(const Filter&)>& shadow_lift) {
    float reach = 0;
    for (const Filter& filter : filters) {
        if (!filter.enabled)
            continue;
        const float r = reach_of(filter, shadow_lift);
        if (std::isfinite(r))
            reach = std::max(reach, r);
    }
    return std::ceil(reach);
}

}  // namespace tandra::render
