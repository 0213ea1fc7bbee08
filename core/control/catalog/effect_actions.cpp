// The actions on one effect or on one source of a particular kind: an effect's setting set,
// stepped or faded and the effect switched on and off; what a text says; a web page loaded
// again; a media source's player driven and its speed set. Changes of the collection are one
// edit each, sent only when something changes (a text is always set); the page and the player
// are the host's.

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
#include "model/commands/commands_filters.h"
#include "model/sources/media_speed.h"

namespace tandra::control {

namespace {

struct FoundEffect {
    Uuid id;
    const Filter* filter = nullptr;
};

const Filter* filter_in(const std::vector<Filter>& chain, const Uuid& id) {
    for (const Filter& filter : chain) {
        if (filter.id == id) {
            return &filter;
        }
    }
    return nullptr;
}

const Filter* find_effect(const ModelState& state, const Uuid& id) {
    for (const auto& [source_id, source] : state.sources) {
        if (const Filter* found = filter_in(source->filters, id)) {
            return found;
        }
    }
    for (const auto& [scene_id, scene] : state.scenes) {
        if (const Filter* found = filter_in(scene->filters, id)) {
            return found;
        }
    }
    return nullptr;
}

std::expected<FoundEffect, ActionError> resolved_effect(const ModelState& state,
                                                        const json::Value& params) {
    const std::optional<std::string> owner = param_text(params, "owner");
    const auto id = resolve_effect_ref(state, param_text(params, "filter").value_or(""),
                                       owner ? std::optional<std::string_view>(*owner)
                                             : std::nullopt);
    if (!id) {
        return std::unexpected(action_failure(action_code::not_found, id.error()));
    }
    return FoundEffect{.id = *id, .filter = find_effect(state, *id)};
}

std::optional<double> effect_number_of(const json::Value& value) {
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

bool is_given(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    return member != nullptr && !member->is_null();
}

// The setting's new value from "step": a number setting moved from what it holds, else from
// its default, else from its minimum, and held to its range.
std::expected<Value, ActionError> stepped_effect_value(const SettingDef& def, const Value* stored,
                                                       double step) {
    const auto* number = std::get_if<setting_kinds::Number>(&def.kind);
    if (number == nullptr) {
        return std::unexpected(action_failure(
            action_code::invalid_params, "step moves a number setting, and " + def.key + " isn't one"));
    }
    std::optional<double> base;
    if (stored != nullptr) {
        if (const auto* whole = std::get_if<int64_t>(stored)) {
            base = static_cast<double>(*whole);
        } else if (const auto* real = std::get_if<double>(stored)) {
            base = *real;
        }
    }
    const double from = base.value_or(effect_number_of(def.default_value).value_or(number->minimum));
    return Value(std::clamp(from + step, number->minimum, number->maximum));
}

// The setting's new value from "value"; a sources list is resolved to ids first.
std::expected<Value, ActionError> given_effect_value(const ModelState& state, const SettingDef& def,
                                                     const Filter& filter, json::Value value) {
    if (std::holds_alternative<setting_kinds::Sources>(def.kind)) {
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
            return std::unexpected(action_failure(action_code::invalid_params,
                                                  def.key + " is a list of sources, by name or id"));
        }
        json::Array ids;
        const bool scenes = filter.type_id == "tandra.filter.ambient";
        for (const json::Value& item : items) {
            const auto id = resolve_source_ref(state, *item.if_string(), scenes);
            if (!id) {
                return std::unexpected(action_failure(action_code::not_found, id.error()));
            }
            ids.push_back(uuid_text(*id));
        }
        value = json::Value(std::move(ids));
    }
    auto converted = setting_value_from_json(def, value);
    if (!converted) {
        return std::unexpected(action_failure(action_code::invalid_params, converted.error()));
    }
    return *std::move(converted);
}

// A value as clients read it: a sources list's text of comma-separated ids as their array.
json::Value effect_value_json(const SettingDef& def, const Value& value) {
    if (std::holds_alternative<setting_kinds::Sources>(def.kind)) {
        if (const auto* text = std::get_if<PropertyText>(&value)) {
            json::Array ids;
            std::string_view rest = text->text;
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                const std::string_view id = trim_white_space(rest.substr(0, comma));
                if (!id.empty()) {
                    ids.emplace_back(std::string(id));
                }
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            return ids;
        }
    }
    return setting_value_to_json(value).value_or(json::Value());
}

ActionResult filter_set(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    auto effect = resolved_effect(now, call.params);
    if (!effect) {
        return std::unexpected(std::move(effect.error()));
    }
    if (effect->filter == nullptr) {
        return action_error(action_code::not_found, "that effect is gone");
    }
    const Filter& filter = *effect->filter;
    const std::string key(trim_white_space(param_text(call.params, "setting").value_or("")));
    const std::optional<std::vector<SettingDef>> defs = effect_setting_defs(filter.type_id, filter.props);
    if (!defs) {
        return invalid_params_error("Studio can't change the settings of a " + filter.type_id +
                                    " effect");
    }
    if (defs->empty()) {
        return invalid_params_error("this effect has no settings");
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
        return invalid_params_error("this effect has no setting \"" + key + "\" (it has: " +
                                    names + ")");
    }
    if (is_given(call.params, "value") == is_given(call.params, "step")) {
        return invalid_params_error("give value or step");
    }
    const Value* stored = find_property(filter.props, key);
    auto wanted = is_given(call.params, "step")
                      ? stepped_effect_value(*def, stored, param_number(call.params, "step").value_or(0))
                      : given_effect_value(now, *def, filter, *call.params.find("value"));
    if (!wanted) {
        return std::unexpected(std::move(wanted.error()));
    }
    std::optional<uint64_t> fade_ms;
    if (const json::Value* fade = call.params.find("fade_ms")) {
        if (const auto* whole = std::get_if<uint64_t>(&fade->data); whole && *whole > 0) {
            fade_ms = *whole;
        }
    }
    if (fade_ms) {
        const double* target = std::get_if<double>(&*wanted);
        if (target == nullptr) {
            return invalid_params_error("only a number setting fades, and " + key + " isn't one");
        }
        std::vector<Command> commands;
        if (stored == nullptr) {
            const std::optional<double> start = effect_number_of(def->default_value);
            commands.push_back(commands::SetFilterProperty{
                .filter = effect->id, .key = key, .value = start ? Value(*start) : *wanted});
        }
        commands.push_back(commands::FadeFilterProperty{
            .filter = effect->id,
            .key = key,
            .to = *target,
            .duration_ms = static_cast<uint32_t>(std::min<uint64_t>(*fade_ms, UINT32_MAX)),
            .easing = Easing{.curve = Curve::cubic, .mode = EaseMode::in_out},
            .started_ms = std::nullopt});
        auto sent = run_edit(call.context, call.caller, "Fade effect setting", std::move(commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    } else if (stored == nullptr || !(*stored == *wanted) || filter.fades.contains(key)) {
        auto sent = run_edit(call.context, call.caller, "Effect setting",
                             {Command{commands::SetFilterProperty{
                                 .filter = effect->id, .key = key, .value = *wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"fade_ms", fade_ms ? json::Value(static_cast<double>(*fade_ms)) : json::Value()},
                        {"filter", uuid_text(effect->id)},
                        {"setting", key},
                        {"value", effect_value_json(*def, *wanted)}};
}

ActionResult filter_toggle(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto effect = resolved_effect(**state, call.params);
    if (!effect) {
        return std::unexpected(std::move(effect.error()));
    }
    const bool present = effect->filter != nullptr && effect->filter->enabled;
    const bool wanted = mode_wanted(call.mode, present);
    if (wanted != present) {
        auto sent = run_edit(call.context, call.caller, wanted ? "Turn effect on" : "Turn effect off",
                             {Command{commands::SetFilterEnabled{.filter = effect->id,
                                                                 .enabled = wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"enabled", wanted}, {"filter", uuid_text(effect->id)}};
}

// The source "source" names, when it is of the kind; else the kind's refusal.
std::expected<std::pair<Uuid, const Source*>, ActionError> source_of_kind(
    const ModelState& state, const json::Value& params, std::string_view kind,
    std::string_view refusal) {
    const auto id = resolve_source_ref(state, param_text(params, "source").value_or(""), false);
    if (!id) {
        return std::unexpected(action_failure(action_code::not_found, id.error()));
    }
    const Shared<Source>* record = state.sources.find(*id);
    if (record == nullptr || (*record)->type_id != kind) {
        return std::unexpected(action_failure(action_code::invalid_params, std::string(refusal)));
    }
    return std::pair<Uuid, const Source*>{*id, &**record};
}

ActionResult text_set(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = source_of_kind(**state, call.params, "tandra.text", "that source isn't a text source");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const std::string text = param_text(call.params, "text").value_or("");
    auto sent = run_edit(call.context, call.caller, "Set text",
                         {set_property_command(source->first, "text", PropertyText{text})});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"source", uuid_text(source->first)}, {"text", text}};
}

ActionResult web_reload(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = source_of_kind(**state, call.params, "tandra.browser", "that source isn't a web page");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    if (call.context.host == nullptr) {
        return refused_error("the GPU preview needs to be running to reload a web page");
    }
    auto answer = host_value(call.context.host->reload_web_page(source->first));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const json::Value* reloaded = answer->find("reloaded");
    return json::Object{{"reloaded", reloaded != nullptr && reloaded->if_bool() != nullptr
                                         ? *reloaded
                                         : json::Value(false)},
                        {"source", uuid_text(source->first)}};
}

std::optional<uint64_t> count_param(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* whole = std::get_if<uint64_t>(&member->data)) {
        return *whole;
    }
    return std::nullopt;
}

ActionResult media_control(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = source_of_kind(**state, call.params, "tandra.media", "that source isn't a media source");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const std::optional<uint64_t> seek_ms = count_param(call.params, "seek_ms");
    const std::optional<uint64_t> item = count_param(call.params, "item");
    std::optional<std::string> action = param_text(call.params, "action");
    if (!action && !seek_ms && !item) {
        action = "toggle";
    }
    if (call.context.host == nullptr) {
        return refused_error("media controls need the GPU preview running");
    }
    auto answer = host_value(call.context.host->media_control(
        source->first, action,
        seek_ms ? std::optional<int64_t>(static_cast<int64_t>(std::min<uint64_t>(*seek_ms, INT64_MAX)))
                : std::nullopt,
        item ? std::optional<uint32_t>(static_cast<uint32_t>(std::min<uint64_t>(*item, UINT32_MAX)))
             : std::nullopt));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    const json::Value* status = answer->find("status");
    return json::Object{{"action", action ? json::Value(*action) : json::Value()},
                        {"item", item ? json::Value(*item) : json::Value()},
                        {"seek_ms", seek_ms ? json::Value(*seek_ms) : json::Value()},
                        {"source", uuid_text(source->first)},
                        {"status", status != nullptr ? *status : json::Value()}};
}

ActionResult media_speed(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = source_of_kind(**state, call.params, "tandra.media", "that source isn't a media source");
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const double present = media_speed_factor(source->second->props.values);
    const std::optional<double> speed = param_number(call.params, "speed");
    const std::optional<double> step = param_number(call.params, "step");
    if (speed.has_value() == step.has_value()) {
        return invalid_params_error("give speed or step");
    }
    double wanted = 0;
    if (speed) {
        if (!(*speed >= 0.25 && *speed <= 4.0)) {
            return invalid_params_error("speed is a number from 0.25 to 4");
        }
        wanted = *speed;
    } else {
        wanted = std::clamp(std::round((present + *step) * 100.0) / 100.0, 0.25, 4.0);
    }
    const bool changed = !(wanted == present);
    if (changed) {
        auto sent = run_edit(call.context, call.caller, "Media speed",
                             {set_property_command(source->first, "speed", Value(wanted))});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"changed", changed},
                        {"source", uuid_text(source->first)},
                        {"speed", std::isfinite(wanted) ? json::Value(wanted) : json::Value()}};
}

}  // namespace

ActionBody effect_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"filter.set", &filter_set},     {"filter.toggle", &filter_toggle},
        {"text.set", &text_set},         {"web.reload", &web_reload},
        {"media.control", &media_control}, {"media.speed", &media_speed},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
