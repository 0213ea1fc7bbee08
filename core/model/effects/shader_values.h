#pragma once
// What a shader's settings are worth on a frame: the stored property value made to fit its
// setting, and the four-number uniform slots the template reads the settings from.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/records/values/property_value.h"
#include "model/effects/shader_header.h"

namespace tandra {

// A float setting takes a stored int or float, limited to its range; an int setting a stored
// int, or a float rounded half away from zero (NaN as 0), limited to its range; a bool or colour
// setting a value of its own kind. Nothing stored, or a value of any other kind, gives the
// default. A NaN stored for a float setting fits nothing and gives the default as well.
Value shader_param_value(const ShaderParam& param, const std::optional<Value>& stored);

// The same rule under the name the bus and codecs use for it.
inline Value coerce_shader_parameter(const ShaderParam& param, const std::optional<Value>& stored) {
    return shader_param_value(param, stored);
}

// One uniform slot: float, int and bool settings use x (a bool as 1 or 0); a colour fills all
// four, its red, green and blue turned from sRGB to linear light. Unused components are 0.
using ShaderSlot = std::array<float, 4>;

// The value stored under a setting's name, if any.
using ShaderValueLookup = std::function<std::optional<Value>(std::string_view name)>;

// One slot per setting in header order; one zero slot when there are none.
std::vector<ShaderSlot> shader_slots(std::span<const ShaderParam> params,
                                     const ShaderValueLookup& lookup);

}  // namespace tandra
