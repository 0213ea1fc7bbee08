#include "control/compat/effect_requests.h"

#include <openssl/evp.h>

#include <array>
#include <cmath>

#include "base/hex_bytes.h"
#include "base/uuid.h"
#include "control/codec/references.h"
#include "control/compat/fields.h"
#include "control/schema/setting_values.h"
#include "control/transition_state.h"
#include "model/effects/pack_transition_choice.h"
#include "model/effects/transition_names.h"
#include "model/state/model_queries.h"

namespace tandra::control::compat {

namespace {

// The first 32 hex digits of SHA-256("kind:name"), grouped 8-4-4-4-12.
std::string transition_uuid(std::string_view kind, std::string_view name) {
    const std::string text = std::string(kind) + ":" + std::string(name);
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    const std::string hex = hex_lower(std::span(digest.data(), 16));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

bool fixed_duration(const Transition& transition) {
    const std::string_view kind = transition_type_word(transition.kind);
    return kind == "cut" || kind == "stinger";
}

std::string display_name(const Transition& transition) {
    return transition_display_name(transition, pack_transition_rules());
}

json::Value filter_settings(const Filter& filter) {
    json::Object settings;
    if (auto defs = effect_setting_defs(filter.type_id, filter.props)) {
        for (const SettingDef& def : *defs) {
            std::optional<json::Value> value;
            if (const Value* stored = find_property(filter.props, def.key)) {
                value = setting_value_to_json(*stored);
            }
            settings.insert_or_assign(def.key, value ? std::move(*value) : def.default_value);
        }
    }
    return settings;
}

std::string filter_name(const ModelState& state, const Uuid& owner, const Filter& filter) {
    std::optional<std::string> name = obs_filter_name(state, owner, filter.id);
    return name && !name->empty() ? *name : filter.name;
}

json::Value filter_object(const ModelState& state, const Uuid& owner, const Filter& filter,
                          size_t index) {
    return json::Object{{"filterEnabled", filter.enabled},
                        {"filterIndex", index},
                        {"filterKind", filter.type_id},
                        {"filterName", filter_name(state, owner, filter)},
                        {"filterSettings", filter_settings(filter)}};
}

Outcome empty_when_ran(Outcome ran) {
    return ran ? Outcome(json::Value(json::Object{})) : ran;
}

Transition built_in(TransitionKind kind, uint32_t duration_ms) {
    Transition transition;
    transition.kind = std::move(kind);
    transition.duration_ms = duration_ms;
    return transition;
}

Outcome transition_request(const ModelState& state, std::string_view type, const json::Value& data,
                           const RunNative& run) {
    const Transition& current = state.transition;
    if (type == "GetSceneTransitionList") {
        json::Array transitions{transition_object(built_in(transition_kinds::Cut{}, 0)),
                                transition_object(built_in(transition_kinds::Fade{}, 300))};
        for (const Transition& saved : state.transitions) {
            transitions.push_back(transition_object(saved));
        }
        const std::string name = display_name(current);
        const json::Value own = transition_object(current);
        bool listed = false;
        for (const json::Value& listed_one : transitions) {
            listed = listed || *listed_one.find("transitionName") == json::Value(name);
        }
        if (!listed) {
            transitions.push_back(own);
        }
        return json::Value(json::Object{{"currentSceneTransitionName", name},
                                        {"currentSceneTransitionUuid", *own.find("transitionUuid")},
                                        {"transitions", std::move(transitions)}});
    }
    if (type == "GetCurrentSceneTransition") {
        return transition_object(current);
    }
    if (type == "SetCurrentSceneTransition") {
        auto name = string_field(data, "transitionName");
        if (!name) {
            return std::unexpected(name.error());
        }
        const std::string word = *name == "Fade" ? "fade" : *name == "Cut" ? "cut" : *name;
        return empty_when_ran(run("transition.set", json::Object{{"transition", word}}));
    }
    // SetCurrentSceneTransitionDuration
    if (fixed_duration(current)) {
        return failed(604, "Transition has a fixed duration");
    }
    auto duration = number_field(data, "transitionDuration", 50, 20000);
    if (!duration) {
        return std::unexpected(duration.error());
    }
    if (std::floor(*duration) != *duration) {
        return failed(401, "transitionDuration must be an integer");
    }
    return empty_when_ran(
        run("transition.set", json::Object{{"duration_ms", static_cast<uint64_t>(*duration)}}));
}

Outcome filter_request(const ModelState& state, std::string_view type, const json::Value& data,
                       const RunNative& run) {
    const bool by_uuid = data.find("sourceUuid") != nullptr;
    auto ref = string_field(data, by_uuid ? "sourceUuid" : "sourceName");
    if (!ref) {
        return std::unexpected(ref.error());
    }
    Resolved owner = resolve_source_ref(state, *ref, true);
    if (!owner) {
        return failed(600, owner.error());
    }
    const std::vector<Filter>* chain = filters_of(state, *owner);
    const std::vector<Filter> none;
    const std::vector<Filter>& filters = chain != nullptr ? *chain : none;
    if (type == "GetSourceFilterList") {
        json::Array objects;
        for (size_t i = 0; i < filters.size(); ++i) {
            objects.push_back(filter_object(state, *owner, filters[i], i));
        }
        return json::Value(json::Object{{"filters", std::move(objects)}});
    }
    auto name = string_field(data, "filterName");
    if (!name) {
        return std::unexpected(name.error());
    }
    const std::optional<Uuid> found = resolve_filter_name(state, *owner, *name);
    size_t index = filters.size();
    for (size_t i = 0; found && i < filters.size(); ++i) {
        if (filters[i].id == *found) {
            index = i;
            break;
        }
    }
    if (index == filters.size()) {
        return failed(600, "No filter was found by that name");
    }
    if (type == "GetSourceFilter") {
        return filter_object(state, *owner, filters[index], index);
    }
    auto enabled = bool_field(data, "filterEnabled");
    if (!enabled) {
        return std::unexpected(enabled.error());
    }
    return empty_when_ran(run("filter.toggle", json::Object{{"filter", uuid_text(filters[index].id)},
                                                            {"mode", *enabled ? "on" : "off"}}));
}

}  // namespace

json::Value transition_object(const Transition& transition) {
    const std::string_view kind = transition_type_word(transition.kind);
    const std::string name = display_name(transition);
    const bool fixed = fixed_duration(transition);
    return json::Object{
        {"transitionConfigurable", false},
        {"transitionDuration", fixed ? json::Value() : json::Value(uint64_t{transition.duration_ms})},
        {"transitionFixed", fixed},
        {"transitionKind", std::string(kind) + "_transition"},
        {"transitionName", name},
        {"transitionSettings", json::Object{}},
        {"transitionUuid", transition_uuid(kind, name)}};
}

std::optional<Outcome> effect_request(const ModelState& state, std::string_view type,
                                      const json::Value& data, const RunNative& run) {
    if (type == "GetSceneTransitionList" || type == "GetCurrentSceneTransition" ||
        type == "SetCurrentSceneTransition" || type == "SetCurrentSceneTransitionDuration") {
        return transition_request(state, type, data, run);
    }
    if (type == "GetSourceFilterList" || type == "GetSourceFilter" || type == "SetSourceFilterEnabled") {
        return filter_request(state, type, data, run);
    }
    return std::nullopt;
}

}  // namespace tandra::control::compat
