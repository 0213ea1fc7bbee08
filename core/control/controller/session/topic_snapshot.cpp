#include <utility>

#include "control/controller/session/controller.h"
#include "control/topics/host_topics.h"
#include "control/topics/model_topics.h"
#include "control/topics/output_topics.h"
#include "control/topics/source_settings_topic.h"

namespace tandra::control {

namespace {

// The "quillet" topic while no collection is open.
json::Value quillet_without_collection() {
    return json::Object{{"has_stinger", false},
                        {"mixer", json::Object{{"groups", json::Array{}},
                                               {"loose", json::Array{}},
                                               {"shown", false},
                                               {"silent_sliders", 0},
                                               {"sliders", 0},
                                               {"vod", json::Array{}}}},
                        {"not_sent", json::Array{}},
                        {"slider_limit", 8},
                        {"sliders_used", 0},
                        {"tracks", json::Array{}},
                        {"transitions", "hidden_keep_vod"}};
}

json::Value model_topic(const ModelState* state, std::string_view topic, ControlHost& host) {
    if (state != nullptr && topic == "sources") {
        json::Value sources = model_topic_state(*state, topic);
        add_source_runtime(sources, *state, host);
        return sources;
    }
    if (state == nullptr) {
        if (topic == "quillet") {
            return quillet_without_collection();
        }
        static const ModelState empty;
        return model_topic_state(empty, topic);
    }
    return model_topic_state(*state, topic);
}

std::optional<json::Value> answered(const HostAnswer& answer) {
    return answer ? std::optional<json::Value>(*answer) : std::nullopt;
}

bool is_model_topic(std::string_view topic) {
    for (std::string_view name : model_topic_names) {
        if (name == topic) {
            return true;
        }
    }
    return false;
}

bool is_output_topic(std::string_view topic) {
    for (std::string_view name : {"stream", "record", "replay", "vcam", "ndi", "destinations"}) {
        if (name == topic) {
            return true;
        }
    }
    return false;
}

void publish(ControllerCore& core, std::string_view topic) {
    if (std::optional<json::Value> value = topic_snapshot(core, topic)) {
        publish_topic(core.shared, topic, std::move(*value), false);
    }
}

}  // namespace

std::optional<json::Value> topic_snapshot(ControllerCore& core, std::string_view topic) {
    ControlHost& host = *core.shared.host;
    if (is_model_topic(topic)) {
        const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
        return model_topic(state.get(), topic, host);
    }
    if (is_output_topic(topic)) {
        const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
        return output_topic_state(host, host.outputs_status(), state.get(), topic);
    }
    if (topic == "stats") {
        const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
        return stats_topic_state(state.get(), host.outputs_status());
    }
    if (topic == "meters") {
        return meters_topic_state(host);
    }
    if (topic == "media" || topic == "web" || topic == "transitions" || topic == "app_volume") {
        const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
        if (topic == "media") {
            return media_topic_state(state.get(), host);
        }
        if (topic == "web") {
            return web_topic_state(state.get(), host);
        }
        if (topic == "transitions") {
            return transitions_topic_state(state.get(), host);
        }
        return app_volume_topic_state(state.get(), host);
    }
    if (topic == "source_settings") {
        const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
        return source_settings_topic_state(state.get(), host);
    }
    if (topic == "gpus") {
        return gpus_topic_state(answered(host.graphics_card_inventory()));
    }
    if (topic == "network") {
        return network_topic_state(answered(host.network_card_inventory()));
    }
    if (topic == "chat") {
        return chat_topic_value(core);
    }
    if (topic == "activity") {
        return activity_topic_value(core.shared);
    }
    return host_topic_state(topic, host);
}

TopicValueReader topic_reader(std::shared_ptr<ControllerCore> core) {
    return
        [core = std::move(core)](std::string_view topic) { return topic_snapshot(*core, topic); };
}

void refresh_model_topics(ControllerCore& core) {
    raise_model_change_flags(core.shared);
    const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
    if (state == nullptr) {
        return;
    }
    ControlHost& host = *core.shared.host;
    for (const char* topic : {"scenes", "layers", "filters", "audio", "sources", "automations",
                              "audio_groups", "quillet"}) {
        publish_topic(core.shared, topic, model_topic(state.get(), topic, host), false);
    }
    publish(core, "source_settings");
    publish_topic(core.shared, "media", media_topic_state(state.get(), host), false);
    publish_topic(core.shared, "web", web_topic_state(state.get(), host), false);
    publish_topic(core.shared, "transitions", transitions_topic_state(state.get(), host), false);
    publish_topic(core.shared, "vcam",
                  output_topic_state(host, host.outputs_status(), state.get(), "vcam"), false);
}

void publish_status_topics(ControllerCore& core, const OutputsStatus& outputs) {
    const std::shared_ptr<const ModelState> state = current_model_snapshot(core);
    ControlHost& host = *core.shared.host;
    for (const char* topic : {"stream", "record", "vcam", "ndi", "destinations", "replay"}) {
        publish_topic(core.shared, topic, output_topic_state(host, outputs, state.get(), topic),
                      false);
    }
    publish_topic(core.shared, "chat", chat_topic_value(core), false);
    for (const char* topic : {"stream_info", "dynamic", "variables", "avatars", "media", "web",
                              "transitions", "update", "gpus", "network", "theme"}) {
        publish(core, topic);
    }
    if (state != nullptr) {
        publish_topic(core.shared, "sources", model_topic(state.get(), "sources", host), false);
        publish(core, "source_settings");
    }
    publish(core, "app_volume");
}

}  // namespace tandra::control
