#include "render/passes/layer_filters/filter_handling.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

bool glow_shadow_placement(std::string_view type_id, const PropertyBag& props) {
    if (type_id != "tandra.filter.glow" && type_id != "tandra.filter.shadow") {
        return false;
    }
    auto placement = text_property(props, "placement");
    return placement && *placement == "inner";
}

FilterHandling filter_handling(std::string_view type_id, const PropertyBag& props) {
    if (type_id == "tandra.filter.neon") {
        return FilterHandling::neon;
    }
    if (type_id == "tandra.filter.outline") {
        return FilterHandling::outline;
    }
    if (glow_shadow_placement(type_id, props)) {
        return FilterHandling::inner_halo;
    }
    if (type_id == "tandra.filter.glow" || type_id == "tandra.filter.shadow") {
        return FilterHandling::outer_halo;
    }
    if (type_id == "tandra.filter.blur") {
        return FilterHandling::blur;
    }
    if (type_id == "tandra.filter.mask") {
        return FilterHandling::mask;
    }
    if (type_id == "tandra.filter.shader") {
        return FilterHandling::shader_effect;
    }
    if (type_id == "tandra.filter.freeze") {
        return FilterHandling::freeze;
    }
    if (type_id == "tandra.filter.ambient") {
        return FilterHandling::ambient;
    }
    if (type_id == "tandra.filter.bg_removal") {
        return FilterHandling::background_removal;
    }
    return FilterHandling::plain;
}

InnerRect inner_rect(float inset, uint32_t width, uint32_t height) {
    const float w = static_cast<float>(std::max<uint32_t>(width, 1));
    const float h = static_cast<float>(std::max<uint32_t>(height, 1));
    const float i = std::isfinite(inset) ? inset : 0.0f;
    return {i / w, i / h, 1 - i / w, 1 - i / h};
}

namespace {

uint32_t limited_side(const PropertyBag& props, std::string_view limit, std::string_view key,
                      uint32_t given) {
    auto on = switch_property(props, limit);
    if (!on || !*on) {
        return given;
    }
    double v = number_property(props, key).value_or(100);
    if (!std::isfinite(v)) {
        v = 100;
    }
    return static_cast<uint32_t>(std::clamp(std::round(v), 1.0, 8192.0));
}

}  // namespace

ScrollSize scroll_output_size(const PropertyBag& props, uint32_t width, uint32_t height) {
    return {limited_side(props, "limit_cx", "cx", width),
            limited_side(props, "limit_cy", "cy", height)};
}

}  // namespace tandra::render
