// The source setting action: one named setting of a source of a kind the studio makes itself set
// to a value or moved by a step, as one edit. A plug-in source's settings come from its running
// plug-in and are not built here yet.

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

namespace tandra::control {

namespace {

ActionError setting_not_found(std::string message) {
    return ActionError{.message = std::move(message), .code = action_code::not_found};
}

// "plugin." and a remainder holding a "/" that is neither its first nor its last character.
bool names_a_plugin_kind(std::string_view type_id) {
    if (type_id.size() <= 6 || !type_id.starts_with("plugin.")) {
        return false;
    }
    const std::string_view rest = type_id.substr(7);
    const size_t slash = rest.find('/');
    return slash != std::string_view::npos && slash != 0 && slash + 1 != rest.size();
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
    if (names_a_plugin_kind(source.type_id)) {
        // A plug-in's settings are known from its running plug-in: not built yet.
        return action_error(action_code::unknown_action, "no action \"source.set\"");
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
    return nullptr;
}

}  // namespace tandra::control
