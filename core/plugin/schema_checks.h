#pragma once
// What the studio refuses in a plug-in's schema, and which typed values ({"t": kind, "v": value})
// each property accepts. A schema from a plug-in is never trusted: before it is shown it must
// pass check_schema, and every value set for one of its properties must pass prop_accepts.
// All pure.

#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/value.h"
#include "plugin/prop.h"
#include "plugin/schema.h"

namespace tandra::plugin {

// 1 to 64 bytes of "0"-"9", "a"-"z" and "_".
bool is_prop_key(std::string_view text);
// 36 bytes: hexadecimal digits with "-" at positions 8, 13, 18 and 23.
bool is_uuid_text(std::string_view text);

// Every property that is not a group, depth first in declaration order, groups replaced by
// their members.
std::vector<const Prop*> all_props(const Schema& schema);
// The first of all_props with that key (a group's own key is never found), or nullptr.
const Prop* find_prop(const Schema& schema, std::string_view key);

// The message of the first rule the schema breaks: its props (keys, labels, kinds, groups at
// most 8 deep, at most 4096 in all), then its presets, then its outputs.
Result<void> check_schema(const Schema& schema);

// Whether the property can hold the typed value.
bool prop_accepts(const Prop& prop, const json::Value& typed);
// A secret's value: {} or {"secret": handle text[, "changed": integer]}.
bool secret_value_ok(const json::Value& value);

}  // namespace tandra::plugin
