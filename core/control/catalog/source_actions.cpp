// The source setting actions: one named setting of a source set to a value, toggled or moved by
// a step, as one edit, and one of a plug-in source's triggers fired. A studio-made kind's
// settings are the studio's own table; a plug-in source's are the automatable properties its
// running plug-in declares, which the host lists.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/references.h"
#include "control/schema/setting_values.h"
#include "control/schema/source_settings.h"
#include "model/sources/plugin_settings.h"

namespace tandra::control {

namespace {

ActionError setting_not_found(std::string message) {
    return ActionError{.message = std::move(message), .code = action_code::not_found};
}

bool given(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    return member != nullptr && !member->is_null();
}

std::optional<double> setting_default_number(const json::Value& value) {
    if (const auto* positive = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*positive);
    }
    if (const auto* negative = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*negative);
    }
    if (const auto* real = std::get_if<double>(&value.data)) {
        return *real;
    }
    return std::nullopt;
}

// The number a step starts from: the stored number, else the default when it is one, else 0.
double step_base(const SettingDef& def, const Value* stored) {
    if (stored != nullptr) {
        if (const auto* whole = std::get_if<int64_t>(stored)) {
            return static_cast<double>(*whole);
        }
        if (const auto* real = std::get_if<double>(stored)) {
            return *real;
        }
    }
    return setting_default_number(def.default_value).value_or(0.0);
}

std::expected<Value, ActionError> stepped_value(const SettingDef& def, const Value* stored,
                                                double step, const std::string& key) {
    const double base = step_base(def, stored);
    if (const auto* number = std::get_if<setting_kinds::Number>(&def.kind)) {
        return Value(std::clamp(base + step, number->minimum, number->maximum));
    }
    if (const auto* whole = std::get_if<setting_kinds::Integer>(&def.kind)) {
        return Value(std::clamp(std::round(base + step),
                                static_cast<double>(whole->minimum),
                                static_cast<double>(whole->maximum)));
    }
    return std::unexpected(ActionError{
        .message = "step moves a number setting, and " + key + " isn't one",
        .code = action_code::invalid_params});
}

// A list of sources and scenes: one text or a list of texts, each resolved to its id.
std::expected<json::Value, ActionError> resolved_sources(const ModelState& state,
                                                         const json::Value& value,
                                                         const std::string& key) {
    json::Array items;
    if (value.if_string() != nullptr) {
        items.push_back(value);
    } else if (value.if_array() != nullptr) {
        items = *value.if_array();
    }
    const bool texts = (value.if_string() != nullptr || value.if_array() != nullptr) &&
                       std::ranges::all_of(items, [](const json::Value& item) {
                           return item.if_string() != nullptr;
                       });
    if (!texts) {
        return std::unexpected(
            ActionError{.message = key + " is a list of sources and scenes, by name or id",
                        .code = action_code::invalid_params});
    }
    json::Array ids;
    for (const json::Value& item : items) {
        const auto id = resolve_source_ref(state, *item.if_string(), true);
        if (!id) {
            return std::unexpected(setting_not_found(id.error()));
        }
        ids.push_back(uuid_text(*id));
    }
    return json::Value(std::move(ids));
}

// The automatable settings the source's running plug-in declares; -32015 while it isn't running.
std::expected<std::vector<PluginSetting>, ActionError> plugin_settings_of(const ActionCall& call,
                                                                          const Source& source) {
    const auto plugin = split_plugin_type_id(source.type_id);
    if (call.context.host != nullptr) {
        for (const json::Value& kind : call.context.host->plugin_source_kinds()) {
            const json::Value* type = kind.find("type_id");
            if (type != nullptr && type->if_string() != nullptr && *type->if_string() == source.type_id) {
                const json::Value* schema = kind.find("settings_schema");
                return parse_plugin_settings_schema(schema != nullptr ? *schema : json::Value());
            }
        }
    }
    return std::unexpected(ActionError{
        .message = std::string(source.name.text()) + "'s plugin (" +
                   std::string(plugin ? plugin->first : std::string_view()) +
                   ") isn't running yet: its settings are known once it has loaded",
        .code = action_code::not_now});
}

ActionResult plugin_source_set(const ActionCall& call, const Uuid& id, const Source& source,
                               const std::string& key) {
    auto settings = plugin_settings_of(call, source);
    if (!settings) {
        return std::unexpected(std::move(settings.error()));
    }
    auto found = find_plugin_setting(*settings, key);
    if (!found) {
        return invalid_params_error(found.error().message);
    }
    const PluginSetting& setting = **found;
    if (std::holds_alternative<::tandra::setting_kinds::Trigger>(setting.kind)) {
        return invalid_params_error(key + " is a trigger: fire it with source.trigger");
    }
    const bool has_value = given(call.params, "value");
    if (has_value == given(call.params, "step")) {
        return invalid_params_error("give value or step");
    }
    Value wanted;
    if (!has_value) {
        std::optional<Value> stepped =
            nudge_setting(setting, source.props, param_number(call.params, "step").value_or(0.0));
        if (!stepped) {
            return invalid_params_error("step moves a number setting, and " + key + " isn't one");
        }
        wanted = *std::move(stepped);
    } else if (*call.params.find("value") == json::Value("toggle")) {
        const std::optional<bool> present = setting_current_toggle(setting, source.props);
        if (!present) {
            return invalid_params_error("only an on/off setting toggles, and " + key + " isn't one");
        }
        wanted = Value(!*present);
    } else {
        auto converted = setting_value_from_json(setting, *call.params.find("value"));
        if (!converted) {
            return invalid_params_error(converted.error().message);
        }
        wanted = *std::move(converted);
    }
    const Value* stored = find_property(source.props, key);
    if (stored == nullptr || !(*stored == wanted)) {
        auto sent = run_edit(call.context, call.caller,
                             "Change " + to_lower(setting_display_name(setting, source.props).name),
                             {set_property_command(id, key, wanted)});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    PropertyBag after = source.props;
    after.values.insert_or_assign(key, wanted);
    return json::Object{{"setting", key},
                        {"source", uuid_text(id)},
                        {"value", setting_current_value(setting, after).value_or(json::Value())}};
}

ActionResult source_trigger(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const auto id = resolve_source_ref(now, param_text(call.params, "source").value_or(""), false);
    if (!id) {
        return std::unexpected(setting_not_found(id.error()));
    }
    const Shared<Source>* record = now.sources.find(*id);
    if (record == nullptr) {
        return std::unexpected(setting_not_found("that source is gone"));
    }
    const Source& source = **record;
    if (!split_plugin_type_id(source.type_id)) {
        return invalid_params_error(std::string(source.name.text()) +
                                    " has nothing to trigger: only plugins' sources have triggers");
    }
    auto settings = plugin_settings_of(call, source);
    if (!settings) {
        return std::unexpected(std::move(settings.error()));
    }
    const std::string key(trim_white_space(param_text(call.params, "setting").value_or("")));
    auto found = find_plugin_setting(*settings, key);
    if (!found) {
        return invalid_params_error(found.error().message);
    }
    if (!std::holds_alternative<::tandra::setting_kinds::Trigger>((*found)->kind)) {
        return invalid_params_error(key + " holds a value: set it with source.set");
    }
    HostAnswer fired = call.context.host->fire_plugin_trigger(*id, key);
    if (!fired) {
        return refused_error(fired.error());
    }
    return json::Object{{"name", setting_display_name(**found, source.props).name},
                        {"setting", key},
                        {"source", uuid_text(*id)}};
}

ActionResult source_set(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const auto id = resolve_source_ref(now, param_text(call.params, "source").value_or(""), false);
    if (!id) {
        return std::unexpected(setting_not_found(id.error()));
    }
    const Shared<Source>* record = now.sources.find(*id);
    if (record == nullptr) {
        return std::unexpected(setting_not_found("that source is gone"));
    }
    const Source& source = **record;
    const std::string key(trim_white_space(param_text(call.params, "setting").value_or("")));
    if (split_plugin_type_id(source.type_id)) {
        return plugin_source_set(call, *id, source, key);
    }
    const std::optional<std::vector<SettingDef>> defs = source_setting_catalogue(source.type_id);
    if (!defs) {
        return invalid_params_error("Studio has no settings to change on a " + source.type_id +
                                    " source");
    }
    const SettingDef* def = nullptr;
    std::string names;
    for (const SettingDef& entry : *defs) {
        names += (names.empty() ? "" : ", ") + entry.key;
        if (entry.key == key && def == nullptr) {
            def = &entry;
        }
    }
    if (def == nullptr) {
        return invalid_params_error("this source has no setting \"" + key + "\" (it has: " +
                                    names + ")");
    }
    const bool has_value = given(call.params, "value");
    const bool has_step = given(call.params, "step");
    if (has_value == has_step) {
        return invalid_params_error("give value or step");
    }
    const Value* stored = find_property(source.props, key);
    Value wanted;
    if (has_step) {
        auto stepped =
            stepped_value(*def, stored, param_number(call.params, "step").value_or(0.0), key);
        if (!stepped) {
            return std::unexpected(std::move(stepped.error()));
        }
        wanted = *std::move(stepped);
    } else {
        json::Value value = *call.params.find("value");
        if (std::holds_alternative<setting_kinds::Sources>(def->kind)) {
            auto ids = resolved_sources(now, value, key);
            if (!ids) {
                return std::unexpected(std::move(ids.error()));
            }
            value = *std::move(ids);
        }
        auto converted = setting_value_from_json(*def, value);
        if (!converted) {
            return invalid_params_error(converted.error());
        }
        wanted = *std::move(converted);
    }
    if (stored == nullptr || !(*stored == wanted)) {
        auto sent = run_edit(call.context, call.caller, "Source setting",
                             {set_property_command(*id, key, wanted)});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"setting", key},
                        {"source", uuid_text(*id)},
                        {"value", source_setting_value_json(*def, wanted).value_or(json::Value())}};
}

}  // namespace

ActionBody source_action(std::string_view method) {
    if (method == "source.set") {
        return &source_set;
    }
    if (method == "source.trigger") {
        return &source_trigger;
    }
    return nullptr;
}

}  // namespace tandra::control
