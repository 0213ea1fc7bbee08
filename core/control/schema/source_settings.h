#pragma once
// The settings of the studio's own source types that remote-control clients may read and change
// (the Aurora, the blur box, media and NDI sources), in Inspector order, with the values one
// source holds now and the catalog's schema of each type.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/schema/settings_catalogue.h"
#include "json/value.h"
#include "model/records/sources/source.h"
#include "model/records/values/property_value.h"

namespace tandra::control {

// None for a type outside the catalogue.
std::optional<std::vector<SettingDef>> source_setting_catalogue(std::string_view type_id);

// {key: value} for every setting of the source's type (a stored value, else the default); none
// when the type has no catalogue.
std::optional<json::Value> source_setting_values(const Source& source);

// A stored property as the setting shows it: a sources text split into its ids, an integer's
// float rounded, a colour list's array; the generic conversion otherwise.
std::optional<json::Value> source_setting_value_json(const SettingDef& def, const Value& stored);

// The catalog's "source_settings": by type id, the schema of its settings.
json::Value source_settings_catalog_json();

// One self-contained description per definition, in order, as clients show and edit settings
// without knowing the type: {"key", "name", "label", "kind", "offered", "description",
// "default"}, the kind's own members ("min", "max", "unit", "options", "max_length", "step") and
// "value" when `current` is an object holding the key.
json::Array describe_settings(const std::vector<SettingDef>& defs, const json::Value& current);

// `describe_settings` of the source's catalogue with its values now; none outside the catalogue.
std::optional<json::Array> studio_source_setting_records(const Source& source);

// A catalogue list's types paired with their definitions (an empty list for a type without).
struct SettingsEntry {
    std::vector<SettingDef> defs;
    std::string type_id;
    std::string name;
};
std::vector<SettingsEntry> source_settings_entries(
    const std::vector<std::pair<std::string, std::string>>& types);
std::vector<SettingsEntry> filter_settings_entries(
    const std::vector<std::pair<std::string, std::string>>& types);

}  // namespace tandra::control
