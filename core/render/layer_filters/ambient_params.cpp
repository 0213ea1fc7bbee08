#include "render/layer_filters/ambient_params.h"

#include <algorithm>
#include <cmath>

#include "render/filter_passes/filter_pass.h"

namespace tandra::render {

float ambient_ceiling_linear(float ceiling) {
    const double c = std::isfinite(ceiling) ? std::clamp(double{ceiling}, 0.0, 1.0) : 1.0;
    if (c <= 0.04045) {
        return static_cast<float>(c / 12.92);
    }
    return static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

FilterParams ambient_params(const PropertyBag& props, const AmbientState* state, float alpha,
                            uint32_t width, uint32_t height) {
    const double strength = std::clamp(number_property(props, "strength").value_or(1), 0.0, 1.0);
    const double ceiling = std::clamp(number_property(props, "ceiling").value_or(1), 0.0, 1.0);
    const float lin = ambient_ceiling_linear(static_cast<float>(ceiling));
    FilterParams p = pass_params(14, alpha, width, height);
    if (state != nullptr) {
        const float weight = std::isfinite(state->weight) ? state->weight : 0.0f;
        p.b = {state->tint[0], state->tint[1], state->tint[2],
               static_cast<float>(strength * weight)};
    } else {
        p.b = {1, 1, 1, 0};
    }
    p.c = {lin, lin * 0.3f, 0, 0};
    return p;
}

}  // namespace tandra::render
