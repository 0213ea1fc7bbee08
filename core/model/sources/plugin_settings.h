#pragma once
// The settings of a plug-in source that controllers other than the inspector may change
// (automation steps, remote-control clients, the obs-websocket mapping, the C interface): the
// properties its plug-in marks automatable, as a flat typed list read from the JSON form of the
// plug-in's property schema, and every value operation controllers use on them. Reading is
// lenient on purpose: it never fails, and whatever a controller cannot use is skipped, so one
// odd property does not hide the others. Also the form of a plug-in source's type id.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"

namespace tandra {

struct ChoiceOption {
    std::string value;
    std::string label;  // may be empty: then the option is matched by value only
    friend bool operator==(const ChoiceOption&, const ChoiceOption&) = default;
};

// The kinds, in the order of their words "toggle", "trigger", "number", "integer", "choice",
// "color" and "text". Minimum and maximum are not compared and defaults are not clamped: the
// schema is the plug-in's, and the value check reports what it declares.
namespace setting_kinds {
struct Toggle {
    bool default_value = false;
    friend bool operator==(const Toggle&, const Toggle&) = default;
};
// A button: fired, never set.
struct Trigger {
    friend bool operator==(const Trigger&, const Trigger&) = default;
};
struct Number {
    double default_value = 0;
    double min = 0;
    double max = 0;
    double step = 0;
    std::string unit;
    friend bool operator==(const Number&, const Number&) = default;
};
struct Integer {
    int64_t default_value = 0;
    int64_t min = 0;
    int64_t max = 0;
    int64_t step = 1;  // at least 1
    std::string unit;
    friend bool operator==(const Integer&, const Integer&) = default;
};
struct Choice {
    std::vector<ChoiceOption> options;  // never empty
    std::string default_value;          // not necessarily one of the option values
    friend bool operator==(const Choice&, const Choice&) = default;
};
struct Color {
    Rgba default_value{1, 1, 1, 1};
    friend bool operator==(const Color&, const Color&) = default;
};
struct Text {
    std::string default_value;
    friend bool operator==(const Text&, const Text&) = default;
};
}  // namespace setting_kinds

using SettingKind = std::variant<setting_kinds::Toggle, setting_kinds::Trigger,
                                 setting_kinds::Number, setting_kinds::Integer,
                                 setting_kinds::Choice, setting_kinds::Color, setting_kinds::Text>;

// "toggle", "trigger", "number" ...
std::string_view setting_kind_word(const SettingKind& kind);

struct PluginSetting {
    std::string key;  // the key in the source's property bag; not checked for uniqueness
    std::string label;
    std::string description;
    std::optional<std::string> group;  // the label of the schema group it sits in
    // The key of the text setting whose value names this one ("slot2_name" for "slot2_fire").
    std::optional<std::string> named_by;
    SettingKind kind;
    friend bool operator==(const PluginSetting&, const PluginSetting&) = default;
};

// The automatable settings of a schema's JSON form, in schema order; groups are flattened one
// level. Never fails: anything unusable is skipped.
std::vector<PluginSetting> parse_plugin_settings_schema(const json::Value& schema);

// The first setting with exactly this key, or the text a controller is shown.
Result<const PluginSetting*> find_plugin_setting(std::span<const PluginSetting> settings,
                                                 std::string_view key);

struct SettingDisplayName {
    std::string name;
    bool offered = true;  // controllers list only offered settings
    friend bool operator==(const SettingDisplayName&, const SettingDisplayName&) = default;
};

// The label, or "<naming text>: <label>" for a setting named by a text setting. A setting whose
// naming text is missing or blank is not offered: its slot is unused.
SettingDisplayName setting_display_name(const PluginSetting& setting, const PropertyBag& bag);

// The value a controller sees: the bag's value when its kind fits the setting, else the
// default. Nothing for a trigger.
std::optional<json::Value> setting_current_value(const PluginSetting& setting,
                                                 const PropertyBag& bag);

// The current state of a toggle, for controllers that toggle it; nothing for other kinds.
std::optional<bool> setting_current_toggle(const PluginSetting& setting, const PropertyBag& bag);

// The typed value to store for a controller's value, or the text (beginning with the key) the
// controller is shown.
Result<Value> setting_value_from_json(const PluginSetting& setting, const json::Value& value);

// The current number moved by `delta` and held within the setting's range (integers rounded
// half away from zero); nothing for settings that hold no number. With a minimum above the
// maximum the minimum wins.
std::optional<Value> nudge_setting(const PluginSetting& setting, const PropertyBag& bag,
                                   double delta);

// Plain JSON for the kinds a controller handles; nothing for vec2, rect, path, url, node_ref
// and opaque.
std::optional<json::Value> property_value_to_plain_json(const Value& value);

// "#rrggbb" or "#rrggbbaa" in either letter case, trimmed; alpha 1 when left out.
std::optional<Rgba> parse_rgba_hex(std::string_view text);
// Lower-case "#rrggbb", with the alpha pair only when it is not ff.
std::string rgba_to_hex(const Rgba& color);

// "plugin.<plugin id>/<kind id>".
std::string plugin_type_id(std::string_view plugin_id, std::string_view kind_id);
// The plug-in id and kind id (which may hold "/" itself), both non-empty; none otherwise.
std::optional<std::pair<std::string_view, std::string_view>> split_plugin_type_id(
    std::string_view type_id);

}  // namespace tandra
