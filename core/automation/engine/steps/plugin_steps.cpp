// The steps that change a plug-in source's setting or run one of its actions. Only the settings
// the plug-in marks automatable are reachable, found in the schema the running plug-in declares.

#include <cmath>

#include "automation/engine/engine_state.h"
#include "automation/engine/steps/step_runner.h"
#include "model/sources/plugin_settings.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

using commands::SetProperty;
namespace kinds = setting_kinds;

struct PluginSettingFound {
    Shared<Source> source;
    PluginSetting setting;
};

// The plug-in source and its setting `key`, or the step's whole error.
std::expected<PluginSettingFound, std::string> plugin_setting_prop(StepRun& at, const Uuid& id,
                                                                   const std::string& key) {
    const uint64_t step = at.counter;
    const std::shared_ptr<const ModelState> state = engine_snapshot(at.engine);
    const auto* source = state->sources.find(id);
    if (!source) {
        return std::unexpected(step_failure(step, "the source it changes no longer exists"));
    }
    const std::string name((*source)->name.text());
    if (!split_plugin_type_id((*source)->type_id)) {
        return std::unexpected(step_failure(step, name + " isn't a plugin's source"));
    }
    auto host = host_for(at.engine, step, "a plugin's setting");
    if (!host) {
        return std::unexpected(host.error());
    }
    const std::optional<json::Value> schema = (*host)->plugin_schema((*source)->type_id);
    if (!schema) {
        return std::unexpected(step_failure(step, name + "'s plugin isn't running yet"));
    }
    const std::vector<PluginSetting> settings = parse_plugin_settings_schema(*schema);
    auto found = find_plugin_setting(settings, key);
    if (!found) {
        return std::unexpected(step_failure(step, found.error().message));
    }
    return PluginSettingFound{*source, **found};
}

// The step's value in the plain form of the setting's kind, or none when it is another kind of
// value altogether (a range or an option is checked afterwards).
std::optional<json::Value> plugin_value_convert(const Value& value, const PluginSetting& setting) {
    std::optional<json::Value> plain = property_value_to_plain_json(value);
    if (!plain) {
        return std::nullopt;
    }
    const bool fits = std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, kinds::Toggle>) {
                return plain->if_bool() != nullptr;
            } else if constexpr (std::is_same_v<K, kinds::Trigger>) {
                return false;
            } else if constexpr (std::is_same_v<K, kinds::Number>) {
                return plain->is_number();
            } else if constexpr (std::is_same_v<K, kinds::Integer>) {
                const auto* d = std::get_if<double>(&plain->data);
                return plain->is_number() && (!d || (std::isfinite(*d) && std::trunc(*d) == *d));
            } else {
                return plain->is_string();
            }
        },
        setting.kind);
    return fits ? plain : std::nullopt;
}

StepResult set_plugin_setting(StepRun& at, const StepSetPluginSetting& step) {
    auto found = plugin_setting_prop(at, step.source, step.key);
    if (!found) {
        return std::unexpected(found.error());
    }
    const PluginSetting& setting = found->setting;
    Value value;
    if (step.switch_to) {
        const std::optional<bool> now = setting_current_toggle(setting, found->source->props);
        if (!now) {
            return std::unexpected(step_failure(at.counter, setting.label + " isn't on or off"));
        }
        value = Value(step.switch_to == Switch::toggle ? !*now : *step.switch_to == Switch::on);
    } else {
        if (!step.value) {
            return std::unexpected(
                step_failure(at.counter, "choose what to set " + step.key + " to"));
        }
        const std::optional<json::Value> plain = plugin_value_convert(*step.value, setting);
        if (!plain) {
            return std::unexpected(
                step_failure(at.counter, "that isn't a value " + step.key + " can take"));
        }
        auto checked = setting_value_from_json(setting, *plain);
        if (!checked) {
            return std::unexpected(step_failure(at.counter, checked.error().message));
        }
        value = std::move(*checked);
    }
    return apply_step_command(at, Command(SetProperty{step.source, step.key, std::move(value)}));
}

StepResult trigger_plugin_action(StepRun& at, const StepTriggerPluginAction& step) {
    auto found = plugin_setting_prop(at, step.source, step.key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!std::holds_alternative<kinds::Trigger>(found->setting.kind)) {
        return std::unexpected(step_failure(
            at.counter, step.key + " is a setting, not an action: use Set plugin setting"));
    }
    auto host = host_for(at.engine, at.counter, "a plugin's action");
    if (!host) {
        return std::unexpected(host.error());
    }
    if (auto done = (*host)->trigger_plugin_action(step.source, step.key); !done) {
        return std::unexpected(step_failure(at.counter, done.error()));
    }
    return true;
}

}  // namespace

std::optional<StepResult> run_plugin_step(StepRun& at, const Step& step) {
    if (const auto* set = std::get_if<StepSetPluginSetting>(&step)) {
        return set_plugin_setting(at, *set);
    }
    if (const auto* action = std::get_if<StepTriggerPluginAction>(&step)) {
        return trigger_plugin_action(at, *action);
    }
    return std::nullopt;
}

}  // namespace tandra
