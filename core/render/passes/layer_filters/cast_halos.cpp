#include "render/passes/layer_filters/cast_halos.h"

#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/shape_filter_settings.h"

namespace tandra::render {

std::vector<CastHalo> cast_halos(std::span<const Filter> filters, size_t most,
                                 const std::function<float(const Filter&)>& shadow_lift) {
    std::vector<CastHalo> out;
    for (const Filter& filter : filters) {
        if (out.size() >= most)
            break;
        if (!filter.enabled ||
            filter_handling(filter.type_id, filter.props) != FilterHandling::outer_halo)
            continue;
        const float lift = shadow_lift ? shadow_lift(filter) : 0.0f;
        const HaloSettings s = read_halo_settings(filter.type_id, filter.props, lift);
        if (!(s.alpha > 0))
            continue;
        out.push_back({s.offset, s.radius, s.alpha, s.colour});
    }
    return out;
}

}  // namespace tandra::render
