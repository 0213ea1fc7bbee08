#include "model/effects/shader_slots.h"

namespace tandra {

std::vector<ShaderSlot> pack_shader_parameters(std::span<const ShaderParam> params,
                                               const ShaderValueLookup& lookup) {
    if (params.empty()) {
        return {};
    }
    return shader_slots(params, lookup);
}

}  // namespace tandra
