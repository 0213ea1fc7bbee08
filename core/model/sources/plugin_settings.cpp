// Reading the automatable settings out of a plug-in's schema, finding and naming them, and the
// form of a plug-in source's type id. The value operations are in plugin_settings_values.cpp.

#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "json/number_value.h"
#include "model/sources/plugin_naming_key.h"
#include "model/sources/plugin_settings.h"
#include "model/sources/plugin_settings_options.h"

namespace tandra {
namespace {

using namespace setting_kinds;

const std::string* string_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member != nullptr ? member->if_string() : nullptr;
}

bool has_type(const json::Value& element, std::string_view type) {
    const std::string* text = string_member(element, "type");
    return text != nullptr && *text == type;
}

// Integers only: a fractional number, or an unsigned one past the signed range, is none.
std::optional<int64_t> json_whole(const json::Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&value->data)) {
        if (*u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value->data)) {
        return *i;
    }
    return std::nullopt;
}

std::string unit_of(const json::Value& element) {
    const std::string* unit = string_member(element, "unit");
    return unit != nullptr && *unit != "unitless" ? *unit : std::string();
}

std::optional<SettingKind> kind_of_element(const json::Value& element, std::string_view type) {
    if (type == "bool") {
        const json::Value* d = element.find("default");
        const bool* b = d != nullptr ? d->if_bool() : nullptr;
        return Toggle{b != nullptr && *b};
    }
    if (type == "button") {
        return Trigger{};
    }
    if (type == "float") {
        const std::optional<double> min = json::number_value(element.find("min"));
        const std::optional<double> max = json::number_value(element.find("max"));
        if (!min || !max) {
            return std::nullopt;
        }
        return Number{json::number_value(element.find("default")).value_or(*min), *min, *max,
                      json::number_value(element.find("step")).value_or(0), unit_of(element)};
    }
    if (type == "int") {
        const std::optional<int64_t> min = json_whole(element.find("min"));
        const std::optional<int64_t> max = json_whole(element.find("max"));
        if (!min || !max) {
            return std::nullopt;
        }
        return Integer{json_whole(element.find("default")).value_or(*min), *min, *max,
                       std::max<int64_t>(json_whole(element.find("step")).value_or(1), 1),
                       unit_of(element)};
    }
    if (type == "enum") {
        Choice choice{read_option_pairs(element.find("options")), {}};
        if (choice.options.empty()) {
            return std::nullopt;
        }
        const std::string* default_value = string_member(element, "default");
        choice.default_value = default_value != nullptr ? *default_value : choice.options[0].value;
        return choice;
    }
    if (type == "color") {
        Color color;
        const json::Value* d = element.find("default");
        if (const json::Array* channels = d != nullptr ? d->if_array() : nullptr) {
            std::vector<float> numbers;
            for (const json::Value& channel : *channels) {
                if (std::optional<double> n = json::number_value(&channel)) {
                    numbers.push_back(static_cast<float>(*n));
                }
            }
            if (numbers.size() == 4) {
                color.default_value = Rgba{numbers[0], numbers[1], numbers[2], numbers[3]};
            }
        }
        return color;
    }
    if (type == "string") {
        const std::string* default_value = string_member(element, "default");
        return Text{default_value != nullptr ? *default_value : std::string()};
    }
    return std::nullopt;
}

struct Flattened {
    const json::Value* element;
    std::optional<std::string> group;
};

std::vector<Flattened> flatten_one_level(const json::Array& props) {
    std::vector<Flattened> flat;
    for (const json::Value& element : props) {
        if (!element.is_object() || !has_type(element, "group")) {
            flat.push_back({&element, std::nullopt});
            continue;
        }
        const std::string* label = string_member(element, "label");
        std::optional<std::string> group;
        if (label != nullptr && !label->empty()) {
            group = *label;
        }
        const json::Value* members = element.find("props");
        if (const json::Array* list = members != nullptr ? members->if_array() : nullptr) {
            for (const json::Value& member : *list) {
                flat.push_back({&member, group});
            }
        }
    }
    return flat;
}

}  // namespace

std::string_view setting_kind_word(const SettingKind& kind) {
    static constexpr std::string_view words[] = {"toggle", "trigger", "number", "integer",
                                                 "choice", "color",   "text"};
    return words[kind.index()];
}

std::vector<PluginSetting> parse_plugin_settings_schema(const json::Value& schema) {
    std::vector<PluginSetting> settings;
    const json::Value* props = schema.is_object() ? schema.find("props") : nullptr;
    const json::Array* list = props != nullptr ? props->if_array() : nullptr;
    if (list == nullptr) {
        return settings;
    }
    const std::vector<Flattened> flat = flatten_one_level(*list);

    // Every text setting may name others, automatable or not.
    std::vector<const json::Value*> elements;
    for (const Flattened& entry : flat) {
        elements.push_back(entry.element);
    }
    const std::vector<std::string_view> text_keys = text_property_keys(elements);

    for (const Flattened& entry : flat) {
        const json::Value& element = *entry.element;
        if (!element.is_object()) {
            continue;
        }
        const json::Value* automatable = element.find("automatable");
        const std::string* key = string_member(element, "key");
        const std::string* type = string_member(element, "type");
        if (automatable == nullptr || automatable->if_bool() == nullptr ||
            !*automatable->if_bool() || key == nullptr || type == nullptr) {
            continue;
        }
        std::optional<SettingKind> kind = kind_of_element(element, *type);
        if (!kind) {
            continue;
        }
        const std::string* label = string_member(element, "label");
        const std::string* description = string_member(element, "description");
        settings.push_back(PluginSetting{*key, label != nullptr ? *label : *key,
                                         description != nullptr ? *description : std::string(),
                                         entry.group, plugin_naming_key(*key, text_keys),
                                         std::move(*kind)});
    }
    return settings;
}

Result<const PluginSetting*> find_plugin_setting(std::span<const PluginSetting> settings,
                                                 std::string_view key) {
    if (settings.empty()) {
        return fail("this source has no settings a controller can change");
    }
    for (const PluginSetting& setting : settings) {
        if (setting.key == key) {
            return &setting;
        }
    }
    std::string message = "this source has no setting \"" + std::string(key) + "\" (it has: ";
    for (size_t i = 0; i < settings.size(); ++i) {
        message += (i > 0 ? ", " : "") + settings[i].key;
    }
    return fail(message + ")");
}

SettingDisplayName setting_display_name(const PluginSetting& setting, const PropertyBag& bag) {
    if (!setting.named_by) {
        return {setting.label, true};
    }
    if (const auto* text = property_if<ValueKind::text>(bag, *setting.named_by)) {
        const std::string_view name = trim_white_space(text->text);
        if (!name.empty()) {
            return {std::string(name) + ": " + setting.label, true};
        }
    }
    return {setting.label, false};
}

std::string plugin_type_id(std::string_view plugin_id, std::string_view kind_id) {
    return "plugin." + std::string(plugin_id) + "/" + std::string(kind_id);
}

std::optional<std::pair<std::string_view, std::string_view>> split_plugin_type_id(
    std::string_view type_id) {
    constexpr std::string_view prefix = "plugin.";
    if (!type_id.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view rest = type_id.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) {
        return std::nullopt;
    }
    return std::pair{rest.substr(0, slash), rest.substr(slash + 1)};
}

}  // namespace tandra
