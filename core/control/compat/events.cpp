#include "control/compat/events.h"

#include <cmath>

#include "control/compat/effect_requests.h"
#include "control/compat/scene_requests.h"
#include "model/effects/pack_transition_choice.h"
#include "model/effects/transition_names.h"
#include "model/state/model_queries.h"

namespace tandra::control::compat {

namespace {

json::Value member(const json::Value& object, const std::string& name) {
    const json::Value* found = object.find(name);
    return found != nullptr ? *found : json::Value();
}

void add_scene_change(std::vector<json::Value>& events, const json::Value* before,
                      const json::Value& after, const std::string& prefix,
                      std::string_view event) {
    const json::Value uuid = member(after, prefix + "Uuid");
    if (uuid.is_null() || (before != nullptr && member(*before, prefix + "Uuid") == uuid)) {
        return;
    }
    events.push_back(event_message(event, intent::scenes,
                                   json::Object{{"sceneName", member(after, prefix + "Name")},
                                                {"sceneUuid", uuid}}));
}

json::Value display_name(const ModelState& state, const Uuid& id) {
    if (std::optional<Name> name = obs_name(state, id)) {
        return json::Value(std::string(name->text()));
    }
    return json::Value();
}

const SceneLayout* main_layout(const ModelState& state, const Scene& scene) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return nullptr;
    }
    const auto layout = scene.layouts.find(main->id);
    return layout != scene.layouts.end() ? &layout->second : nullptr;
}

std::optional<FrameSize> main_frame(const ModelState& state, const Uuid& scene_id) {
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    const SceneLayout* layout = scene != nullptr ? main_layout(state, **scene) : nullptr;
    return layout != nullptr ? std::optional(layout->frame) : std::nullopt;
}

// Whether anything a layer's transform is computed from differs between the two snapshots.
bool transform_inputs_differ(const ModelState& before, const ModelState& after, const Uuid& scene,
                             const Item& old_item, const Item& item) {
    if (!(old_item.placement == item.placement) || !(old_item.crop == item.crop) ||
        !(old_item.content == item.content)) {
        return true;
    }
    const Canvas* old_main = main_canvas(before);
    const Canvas* main = main_canvas(after);
    if ((old_main == nullptr) != (main == nullptr) || (main != nullptr && !(*old_main == *main))) {
        return true;
    }
    if (main_frame(before, scene) != main_frame(after, scene)) {
        return true;
    }
    if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
        const Shared<Source>* then = before.sources.find(shown->source);
        const Shared<Source>* now = after.sources.find(shown->source);
        return (then == nullptr) != (now == nullptr) || (now != nullptr && !(**then == **now));
    }
    if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
        return main_frame(before, shown->scene) != main_frame(after, shown->scene);
    }
    return false;
}

json::Object volume_data(const std::optional<float>& gain) {
    if (!gain) {
        return {{"inputVolumeDb", -100.0}, {"inputVolumeMul", 0.0}};
    }
    const double db = *gain;
    const double mul = std::pow(10.0, db / 20);
    return {{"inputVolumeDb", std::isfinite(db) ? json::Value(db) : json::Value()},
            {"inputVolumeMul", std::isfinite(mul) ? json::Value(mul) : json::Value()}};
}

bool gain_differs(const std::optional<float>& a, const std::optional<float>& b) {
    if (a.has_value() != b.has_value()) {
        return true;
    }
    return a && !(*a == *b);
}

void add_change_events(std::vector<json::Value>& events, const ModelState& before,
                       const ModelState& after, const SourceSize& size) {
    // The transition.
    const PackRules& packs = pack_transition_rules();
    if (!(before.transition == after.transition)) {
        const std::string name = transition_display_name(after.transition, packs);
        if (transition_display_name(before.transition, packs) != name) {
            events.push_back(event_message(
                "CurrentSceneTransitionChanged", intent::transitions,
                json::Object{{"transitionName", name},
                             {"transitionUuid", member(transition_object(after.transition), "transitionUuid")}}));
        }
        if (before.transition.duration_ms != after.transition.duration_ms) {
            events.push_back(event_message(
                "CurrentSceneTransitionDurationChanged", intent::transitions,
                json::Object{{"transitionDuration", uint64_t{after.transition.duration_ms}}}));
        }
    }
    // Scenes and their layers.
    for (const auto& [id, scene] : after.scenes) {
        const json::Value name = display_name(after, id);
        if (before.scenes.find(id) != nullptr) {
            const json::Value old_name = display_name(before, id);
            if (old_name != name) {
                events.push_back(event_message("SceneNameChanged", intent::scenes,
                                               json::Object{{"oldSceneName", old_name},
                                                            {"sceneName", name},
                                                            {"sceneUuid", uuid_text(id)}}));
            }
        }
        const SceneLayout* layout = main_layout(after, *scene);
        if (layout == nullptr) {
            continue;
        }
        for (const Item& item : layout->items) {
            const std::optional<LocatedItem> old_item = scene_item_lookup(before, item.id);
            if (!old_item) {
                continue;
            }
            const json::Object base{{"sceneItemId", item.scene_item_id},
                                    {"sceneName", name},
                                    {"sceneUuid", uuid_text(id)}};
            if (old_item->item.visible != item.visible) {
                json::Object data = base;
                data.emplace("sceneItemEnabled", item.visible);
                events.push_back(event_message("SceneItemEnableStateChanged", intent::scene_items,
                                               std::move(data)));
            }
            if (!transform_inputs_differ(before, after, id, old_item->item, item)) {
                continue;
            }
            Outcome now = scene_item_transform(after, item, size);
            if (!now) {
                continue;
            }
            Outcome then = scene_item_transform(before, old_item->item, size);
            if (!then || !(*then == *now)) {
                json::Object data = base;
                data.emplace("sceneItemTransform", std::move(*now));
                events.push_back(event_message("SceneItemTransformChanged",
                                               intent::scene_item_transforms, std::move(data)));
            }
        }
    }
    // Inputs.
    for (const auto& [id, source] : after.sources) {
        const Shared<Source>* old_source = before.sources.find(id);
        if (old_source == nullptr) {
            continue;
        }
        const json::Value name = display_name(after, id);
        const json::Object base{{"inputName", name}, {"inputUuid", uuid_text(id)}};
        const json::Value old_name = display_name(before, id);
        if (old_name != name) {
            json::Object data = base;
            data.emplace("oldInputName", old_name);
            events.push_back(event_message("InputNameChanged", intent::inputs, std::move(data)));
        }
        const auto& then = (*old_source)->audio;
        const auto& now = source->audio;
        if (!then || !now) {
            continue;
        }
        if (then->muted != now->muted) {
            json::Object data = base;
            data.emplace("inputMuted", now->muted);
            events.push_back(event_message("InputMuteStateChanged", intent::inputs, std::move(data)));
        }
        if (gain_differs(then->gain_db, now->gain_db)) {
            json::Object data = base;
            data.merge(volume_data(now->gain_db));
            events.push_back(event_message("InputVolumeChanged", intent::inputs, std::move(data)));
        }
    }
    // Filters switched on or off: sources first, then scenes.
    const auto filter_events = [&](const Uuid& owner, const std::vector<Filter>& chain) {
        for (const Filter& filter : chain) {
            const std::optional<FilterLocation> found = locate_filter(before, filter.id);
            const std::vector<Filter>* old_chain = found ? filters_of(before, found->owner) : nullptr;
            if (old_chain == nullptr || found->index >= old_chain->size() ||
                (*old_chain)[found->index].enabled == filter.enabled) {
                continue;
            }
            std::optional<std::string> shown = obs_filter_name(after, owner, filter.id);
            events.push_back(event_message(
                "SourceFilterEnableStateChanged", intent::filters,
                json::Object{{"filterEnabled", filter.enabled},
                             {"filterName", shown && !shown->empty() ? *shown : filter.name},
                             {"sourceName", display_name(after, owner)},
                             {"sourceUuid", uuid_text(owner)}}));
        }
    };
    for (const auto& [id, source] : after.sources) {
        filter_events(id, source->filters);
    }
    for (const auto& [id, scene] : after.scenes) {
        filter_events(id, scene->filters);
    }
}

// The output topics: the member that says the output runs, and the event of its change.
struct OutputTopic {
    std::string_view topic;
    std::string_view deciding;
    std::string_view event;
};
constexpr OutputTopic output_topics[] = {
    {"stream", "live", "StreamStateChanged"},
    {"record", "recording", "RecordStateChanged"},
    {"replay", "active", "ReplayBufferStateChanged"},
    {"vcam", "on", "VirtualcamStateChanged"},
};

}  // namespace

json::Value event_message(std::string_view type, uint64_t intent, json::Object data) {
    return json::Object{{"d", json::Object{{"eventData", std::move(data)},
                                           {"eventIntent", intent},
                                           {"eventType", type}}},
                        {"op", uint64_t{5}}};
}

bool event_wanted(const json::Value& message, uint64_t subscriptions) {
    const json::Value* d = message.find("d");
    const json::Value* intent = d != nullptr ? d->find("eventIntent") : nullptr;
    const auto* bits = intent != nullptr ? std::get_if<uint64_t>(&intent->data) : nullptr;
    return bits != nullptr && (*bits & subscriptions) != 0;
}

std::vector<json::Value> model_events(const std::shared_ptr<const ModelState>& before,
                                      const std::shared_ptr<const ModelState>& after,
                                      const SourceSize& size) {
    std::vector<json::Value> events;
    if (after == nullptr) {
        if (before != nullptr) {
            events.push_back(event_message("SceneListChanged", intent::scenes,
                                           json::Object{{"scenes", json::Array{}}}));
        }
        return events;
    }
    const json::Value now = scene_list_value(*after);
    if (before == nullptr) {
        events.push_back(event_message("SceneListChanged", intent::scenes,
                                       json::Object{{"scenes", member(now, "scenes")}}));
        add_scene_change(events, nullptr, now, "currentProgramScene", "CurrentProgramSceneChanged");
        add_scene_change(events, nullptr, now, "currentPreviewScene", "CurrentPreviewSceneChanged");
        return events;
    }
    if (before == after) {
        return events;
    }
    const json::Value then = scene_list_value(*before);
    if (member(then, "scenes") != member(now, "scenes")) {
        events.push_back(event_message("SceneListChanged", intent::scenes,
                                       json::Object{{"scenes", member(now, "scenes")}}));
    }
    add_scene_change(events, &then, now, "currentProgramScene", "CurrentProgramSceneChanged");
    add_scene_change(events, &then, now, "currentPreviewScene", "CurrentPreviewSceneChanged");
    if (preview_is_scene(*before) != preview_is_scene(*after)) {
        events.push_back(event_message("StudioModeStateChanged", intent::ui,
                                       json::Object{{"studioModeEnabled", preview_is_scene(*after)}}));
    }
    add_change_events(events, *before, *after, size);
    return events;
}

std::vector<json::Value> server_events(OutputStates& states, const ListenerMessage& update) {
    std::vector<json::Value> events;
    if (const auto* event = std::get_if<ControllerEvent>(&update)) {
        if (event->name == "obs.custom_event" && event->data.is_object()) {
            events.push_back(
                event_message("CustomEvent", intent::general, *event->data.if_object()));
        }
        return events;
    }
    const auto& topic_state = std::get<TopicState>(update);
    const OutputTopic* output = nullptr;
    for (const OutputTopic& one : output_topics) {
        if (one.topic == topic_state.topic) {
            output = &one;
        }
    }
    if (output == nullptr) {
        return events;
    }
    auto stored = states.find(topic_state.topic);
    if (stored == states.end()) {
        states.emplace(topic_state.topic, topic_state.value);
        return events;
    }
    const json::Value old = std::exchange(stored->second, topic_state.value);
    const json::Value& now = topic_state.value;
    const std::string deciding(output->deciding);
    const json::Value active_value = member(now, deciding);
    const bool active = active_value.if_bool() != nullptr && *active_value.if_bool();
    const bool changed = member(old, deciding) != active_value;
    const char* word = nullptr;
    if (changed) {
        word = active ? "OBS_WEBSOCKET_OUTPUT_STARTED" : "OBS_WEBSOCKET_OUTPUT_STOPPED";
    } else if (output->topic == "record" && member(old, "paused") != member(now, "paused")) {
        const json::Value paused = member(now, "paused");
        word = paused.if_bool() != nullptr && *paused.if_bool() ? "OBS_WEBSOCKET_OUTPUT_PAUSED"
                                                                 : "OBS_WEBSOCKET_OUTPUT_RESUMED";
    }
    if (word != nullptr) {
        json::Object data{{"outputActive", active}, {"outputState", word}};
        if (output->topic == "record") {
            data.emplace("outputPath", json::Value());
        }
        events.push_back(event_message(output->event, intent::outputs, std::move(data)));
    }
    if (output->topic == "replay" && member(old, "last_saved_at_ms") != member(now, "last_saved_at_ms")) {
        const json::Value saved = member(now, "last_saved");
        if (saved.is_string()) {
            events.push_back(event_message("ReplayBufferSaved", intent::outputs,
                                           json::Object{{"savedReplayPath", saved}}));
        }
    }
    return events;
}

}  // namespace tandra::control::compat
