#pragma once
// Setting definitions as remote-control clients see and send them: the JSON Schema of one
// setting and of every effect type's settings, the definitions that fit one stored effect, its
// current values by key, and the check of a value a client sends, with the refusal text that
// names the setting.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/schema/settings_catalogue.h"
#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/records/values/rgba.h"

namespace tandra::control {

json::Value setting_def_schema(const SettingDef& def);

// A settings schema's "properties": `setting_def_schema` of each field by its key; of two fields
// with one key the later is kept.
json::Value setting_field_properties(const std::vector<SettingDef>& fields);

// The catalog's "filter_settings": by type id, {"title", "type": "object", "properties",
// "additionalProperties"} (open only for shaders).
json::Value filter_settings_schemas();

// The definitions for the look, shader and crop mode the effect's properties hold.
std::optional<std::vector<SettingDef>> effect_setting_defs(std::string_view type_id,
                                                           const PropertyBag& props);

// Every definition's value (its default when unset or unreadable), then every other stored
// property that reads as a setting value.
json::Value effect_setting_values(std::string_view type_id, const PropertyBag& props);

// Nothing for a vector, a rectangle, a node reference, an opaque value or a float that is not
// finite.
std::optional<json::Value> setting_value_to_json(const Value& value);

// The property value a client's JSON value stores as, or why it does not fit (a sentence that
// names the setting, without a full stop).
std::expected<Value, std::string> setting_value_from_json(const SettingDef& def,
                                                          const json::Value& value);

// "#rrggbb" or "#rrggbbaa", either case, around white space; alpha 1 with six digits.
std::optional<Rgba> parse_setting_color(std::string_view text);

// "#rrggbb", or "#rrggbbaa" while the alpha is not full.
std::string color_to_hex(const Rgba& color);

}  // namespace tandra::control
