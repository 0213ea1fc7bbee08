#pragma once
// The list conversions of the plug-in settings view: a property's "options" read as option
// pairs, the keys of a schema's text properties, and option pairs written back as the "options"
// objects and the "x-labels" list. Lenient like the rest of that view: nothing here fails.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "model/sources/plugin_settings.h"

namespace tandra {

// The pairs of the objects whose "value" is a string (label: the "label" string, else empty);
// other elements are skipped. No options, or options that are no array, give none.
std::vector<ChoiceOption> read_option_pairs(const json::Value* options);

// The "key" of a property object whose "type" is the string "string" and whose "key" is a
// string; none for anything else.
std::optional<std::string_view> text_property_key(const json::Value& prop);

// The keys of the text properties, in order, borrowed from the schema.
std::vector<std::string_view> text_property_keys(std::span<const json::Value> props);
std::vector<std::string_view> text_property_keys(std::span<const json::Value* const> props);

// One {"label", "value"} object per pair; the label is written also when empty.
json::Array option_pairs_to_json(std::span<const ChoiceOption> options);

// The labels, in pair order.
std::vector<std::string> option_labels(std::span<const ChoiceOption> options);

}  // namespace tandra
