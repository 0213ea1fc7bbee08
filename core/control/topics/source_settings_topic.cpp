#include "control/topics/source_settings_topic.h"

#include <cmath>
#include <string>
#include <utility>

#include "control/schema/source_settings.h"
#include "control/topics/keyed_collections.h"
#include "model/sources/plugin_settings.h"

namespace tandra::control {

namespace {

const json::Value* member_value(const json::Value& holder, std::string_view key) {
    return holder.find(key);
}

std::string member_text(const json::Value& holder, std::string_view key) {
    const json::Value* value = member_value(holder, key);
    return value != nullptr && value->if_string() != nullptr ? *value->if_string() : std::string();
}

json::Value number_or_null(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

// One plug-in setting as pickers and clients read it.
json::Value plugin_setting_record(const PluginSetting& setting, const PropertyBag& props) {
    const SettingDisplayName display = setting_display_name(setting, props);
    json::Object record{{"key", setting.key},
                        {"name", display.name},
                        {"label", setting.label},
                        {"kind", std::string(setting_kind_word(setting.kind))},
                        {"offered", display.offered}};
    if (setting.group) {
        record.emplace("group", *setting.group);
    }
    if (!setting.description.empty()) {
        record.emplace("description", setting.description);
    }
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, tandra::setting_kinds::Number>) {
                record.emplace("min", number_or_null(kind.min));
                record.emplace("max", number_or_null(kind.max));
                record.emplace("step", number_or_null(kind.step));
                record.emplace("default", number_or_null(kind.default_value));
                if (!kind.unit.empty()) {
                    record.emplace("unit", kind.unit);
                }
            } else if constexpr (std::is_same_v<K, tandra::setting_kinds::Integer>) {
                record.emplace("min", kind.min);
                record.emplace("max", kind.max);
                record.emplace("step", kind.step);
                record.emplace("default", kind.default_value);
                if (!kind.unit.empty()) {
                    record.emplace("unit", kind.unit);
                }
            } else if constexpr (std::is_same_v<K, tandra::setting_kinds::Choice>) {
                json::Array options;
                for (const ChoiceOption& option : kind.options) {
                    options.emplace_back(
                        json::Object{{"label", option.label}, {"value", option.value}});
                }
                record.emplace("options", std::move(options));
                record.emplace("default", kind.default_value);
            } else if constexpr (std::is_same_v<K, tandra::setting_kinds::Color>) {
                record.emplace("default", rgba_to_hex(kind.default_value));
            } else if constexpr (std::is_same_v<K, tandra::setting_kinds::Text>) {
                record.emplace("default", kind.default_value);
            } else if constexpr (std::is_same_v<K, tandra::setting_kinds::Toggle>) {
                record.emplace("default", kind.default_value);
            }
        },
        setting.kind);
    if (std::optional<json::Value> value = setting_current_value(setting, props)) {
        record.emplace("value", std::move(*value));
    }
    return record;
}

}  // namespace

json::Value source_settings_topic_state(const ModelState* state, ControlHost& host) {
    json::Object items;
    if (state == nullptr) {
        return json::Object{{"items", std::move(items)}};
    }
    const json::Array kinds = host.plugin_source_kinds();
    for (const auto& [id, source] : state->sources) {
        const std::string key = uuid_text(id);
        json::Object record{
            {"id", key}, {"name", std::string(source->name.text())}, {"type", source->type_id}};
        if (std::optional<json::Array> settings = studio_source_setting_records(*source)) {
            record.emplace("from", "studio");
            record.emplace("loaded", true);
            record.emplace("settings", std::move(*settings));
        } else if (const auto plugin = split_plugin_type_id(source->type_id)) {
            record.emplace("from", "plugin");
            const json::Value* listed = nullptr;
            for (const json::Value& kind : kinds) {
                if (member_text(kind, "type_id") == source->type_id) {
                    listed = &kind;
                    break;
                }
            }
            if (listed == nullptr) {
                record.emplace("plugin", json::Object{{"id", std::string(plugin->first)}});
                record.emplace("loaded", false);
                record.emplace("settings", json::Array{});
            } else {
                record.emplace("plugin",
                               json::Object{{"id", member_text(*listed, "plugin_id")},
                                            {"name", member_text(*listed, "plugin_name")},
                                            {"version", member_text(*listed, "plugin_version")}});
                record.emplace("type_name", member_text(*listed, "type_name"));
                record.emplace("loaded", true);
                json::Array settings;
                const json::Value* schema = member_value(*listed, "settings_schema");
                for (const PluginSetting& setting :
                     parse_plugin_settings_schema(schema != nullptr ? *schema : json::Value())) {
                    settings.push_back(plugin_setting_record(setting, source->props));
                }
                record.emplace("settings", std::move(settings));
            }
        } else {
            continue;
        }
        items.insert_or_assign(key, std::move(record));
    }
    return json::Object{{"items", std::move(items)}};
}

void add_source_runtime(json::Value& sources, const ModelState& state, ControlHost& host) {
    json::Object* top = sources.if_object();
    const auto found_items = top != nullptr ? top->find("items") : json::Object::iterator();
    if (top == nullptr || found_items == top->end() || !found_items->second.is_object()) {
        return;
    }
    json::Object& items = *found_items->second.if_object();
    std::optional<json::Array> kinds;
    for (const auto& [id, source] : state.sources) {
        if (!split_plugin_type_id(source->type_id)) {
            continue;
        }
        if (!kinds) {
            kinds = host.plugin_source_kinds();
        }
        const json::Value* listed = nullptr;
        for (const json::Value& kind : *kinds) {
            if (member_text(kind, "type_id") == source->type_id) {
                listed = &kind;
                break;
            }
        }
        const auto entry = items.find(uuid_text(id));
        if (listed == nullptr || entry == items.end() || !entry->second.is_object()) {
            continue;
        }
        const json::Value* schema = member_value(*listed, "settings_schema");
        entry->second.if_object()->insert_or_assign(
            "settings", plugin_setting_values(parse_plugin_settings_schema(
                                                  schema != nullptr ? *schema : json::Value()),
                                              source->props));
    }
}

std::optional<PluginSourceType> find_plugin_source_type(ControlHost& host,
                                                        std::string_view type_id) {
    if (!split_plugin_type_id(type_id)) {
        return std::nullopt;
    }
    for (const json::Value& kind : host.plugin_source_kinds()) {
        if (member_text(kind, "type_id") == type_id) {
            const json::Value* schema = member_value(kind, "settings_schema");
            return PluginSourceType{
                kind, parse_plugin_settings_schema(schema != nullptr ? *schema : json::Value())};
        }
    }
    return std::nullopt;
}

std::expected<PluginSourceType, std::string> plugin_source_settings(ControlHost& host,
                                                                    const Source& source) {
    const auto plugin = split_plugin_type_id(source.type_id);
    if (!plugin) {
        return std::unexpected(std::string(source.name.text()) + " isn't a plugin's source");
    }
    if (std::optional<PluginSourceType> found = find_plugin_source_type(host, source.type_id)) {
        return std::move(*found);
    }
    return std::unexpected(std::string(source.name.text()) + "'s plugin (" +
                           std::string(plugin->first) +
                           ") isn't running yet: its settings are known once it has loaded");
}

}  // namespace tandra::control
