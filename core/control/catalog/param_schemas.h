#pragma once
// The JSON Schemas (draft 2020-12) the catalog document gives for a method's params object, for
// each parameter's value and for the state value a method's link points at.

#include <string_view>
#include <vector>

#include "control/catalog/method_entry.h"
#include "json/value.h"

namespace tandra::control {

inline constexpr std::string_view draft_2020_12_meta_schema =
    "https://json-schema.org/draft/2020-12/schema";

json::Value param_schema(const ParamSpec& spec);
// A non-empty text whose description ends with " Give " `how_to` ".".
json::Value reference_param_schema(const ParamSpec& spec, std::string_view how_to);
// A method's "properties": `param_schema` of each parameter by its name; of two parameters with
// one name the later is kept.
json::Value request_param_properties(const std::vector<ParamSpec>& params);
// {"$schema", "type": "object", "properties", "required", "additionalProperties": false}.
json::Value method_params_schema(const std::vector<ParamSpec>& params);
// {"type" by the link's shape, "description"}.
json::Value state_shape_schema(const StateLink& link);

}  // namespace tandra::control
