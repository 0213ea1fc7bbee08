#pragma once
// A custom shader's uniform data as the compositor and the shader set-up pack it: one slot of
// four floats per declared parameter, in declaration order, from the node's current values.

#include <span>
#include <vector>

#include "model/effects/shader_values.h"

namespace tandra {

// Each parameter's stored value (asked of `lookup` by its name) fitted to its declaration, or its
// default, as a slot. No declarations give no slots; `shader_slots` keeps one zero slot for a
// uniform buffer that may not be empty.
std::vector<ShaderSlot> pack_shader_parameters(std::span<const ShaderParam> params,
                                               const ShaderValueLookup& lookup);

}  // namespace tandra
