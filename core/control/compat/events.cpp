#include "control/compat/events.h"

#include "control/compat/scene_requests.h"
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
                                      const std::shared_ptr<const ModelState>& after) {
    std::vector<json::Value> events;
    if (after == nullptr) {
        if (before != nullptr) {
            events.push_back(event_message("SceneListChanged", intent::scenes,
                                           json::Object{{"scenes", json::Array{}}}));
        }
        return events;
    }
    const json::Value now = scene_list_value(*after);
    std::optional<json::Value> then;
    if (before != nullptr) {
        then = scene_list_value(*before);
    }
    if (!then || member(*then, "scenes") != member(now, "scenes")) {
        events.push_back(event_message("SceneListChanged", intent::scenes,
                                       json::Object{{"scenes", member(now, "scenes")}}));
    }
    const json::Value* previous = then ? &*then : nullptr;
    add_scene_change(events, previous, now, "currentProgramScene", "CurrentProgramSceneChanged");
    add_scene_change(events, previous, now, "currentPreviewScene", "CurrentPreviewSceneChanged");
    if (before != nullptr && preview_is_scene(*before) != preview_is_scene(*after)) {
        events.push_back(event_message("StudioModeStateChanged", intent::ui,
                                       json::Object{{"studioModeEnabled", preview_is_scene(*after)}}));
    }
    return events;
}

std::vector<json::Value> server_events(const ListenerMessage& update) {
    std::vector<json::Value> events;
    if (const auto* event = std::get_if<ControllerEvent>(&update)) {
        if (event->name == "obs.custom_event" && event->data.is_object()) {
            events.push_back(
                event_message("CustomEvent", intent::general, *event->data.if_object()));
        }
    }
    return events;
}

}  // namespace tandra::control::compat
