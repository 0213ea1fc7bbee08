#include "control/topics/host_topics.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "control/topics/keyed_collections.h"
#include "json/number_value.h"

namespace tandra::control {

namespace {

const json::Object empty_object;

const json::Object& object_or_empty(const json::Value* value) {
    if (value != nullptr) {
        if (const json::Object* object = value->if_object()) {
            return *object;
        }
    }
    return empty_object;
}

const json::Value* member(const json::Object& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

json::Value text_or_null(const json::Object& object, std::string_view key) {
    const json::Value* value = member(object, key);
    if (value != nullptr && value->is_string()) {
        return *value;
    }
    return json::Value();
}

bool flag_or_false(const json::Object& object, std::string_view key) {
    const json::Value* value = member(object, key);
    return value != nullptr && value->if_bool() != nullptr && *value->if_bool();
}

// A whole number that fits a signed 64-bit integer; a float never counts, whatever its value.
std::optional<json::Value> integer(const json::Object& object, std::string_view key) {
    const json::Value* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* positive = std::get_if<uint64_t>(&value->data)) {
        if (*positive <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return *value;
        }
        return std::nullopt;
    }
    if (std::holds_alternative<int64_t>(value->data)) {
        return *value;
    }
    return std::nullopt;
}

}  // namespace

json::Value collections_topic_state(ControlHost& host) {
    const std::vector<CollectionEntry> collections = host.list_collections();
    json::Value current;
    json::Value current_name;
    for (const CollectionEntry& entry : collections) {
        if (entry.open) {
            current = entry.key;
            current_name = entry.name;
            break;
        }
    }
    return json::Object{{"current", std::move(current)},
                        {"current_name", std::move(current_name)},
                        {"items", collection_items(collections)}};
}

json::Value theme_topic_state(const std::optional<json::Value>& theme) {
    const json::Object& input = object_or_empty(theme ? &*theme : nullptr);
    json::Object tokens;
    if (const json::Value* given = member(input, "tokens"); given && given->is_object()) {
        for (const auto& [name, value] : *given->if_object()) {
            if (value.is_number() || value.is_string()) {
                tokens.emplace(name, value);
            }
        }
    }
    json::Value appearance;
    if (const json::Value* given = member(input, "appearance"); given && given->if_string()) {
        if (*given->if_string() == "light" || *given->if_string() == "dark") {
            appearance = *given;
        }
    }
    return json::Object{{"appearance", std::move(appearance)},
                        {"id", text_or_null(input, "id")},
                        {"name", text_or_null(input, "name")},
                        {"revision", integer(input, "revision").value_or(json::Value(0))},
                        {"tokens", std::move(tokens)}};
}

json::Value update_topic_state(const std::optional<json::Object>& status) {
    const json::Object& input = status ? *status : empty_object;
    std::string state = "idle";
    if (const json::Value* given = member(input, "state"); given && given->if_string()) {
        const std::string& word = *given->if_string();
        for (const char* known :
             {"idle", "checking", "available", "downloading", "ready", "error"}) {
            if (word == known) {
                state = word;
            }
        }
    }
    json::Value progress;
    if (const std::optional<double> given = json::number_value(member(input, "progress"))) {
        const double rounded = std::round(*given * 1000.0) / 1000.0;
        if (std::isfinite(rounded)) {
            progress = rounded;
        }
    }
    const bool available = state == "available" || state == "downloading" || state == "ready";
    return json::Object{
        {"available", available},
        {"channel", text_or_null(input, "channel")},
        {"current_version", text_or_null(input, "current_version")},
        {"date", text_or_null(input, "date")},
        {"downloaded_bytes", integer(input, "downloaded_bytes").value_or(json::Value(0))},
        {"error", text_or_null(input, "error")},
        {"install_pending", flag_or_false(input, "install_pending")},
        {"last_checked_ms", integer(input, "last_checked_ms").value_or(json::Value())},
        {"latest", text_or_null(input, "latest")},
        {"notes", text_or_null(input, "notes")},
        {"progress", std::move(progress)},
        {"size", integer(input, "size").value_or(json::Value())},
        {"state", std::move(state)},
        {"updates_itself", flag_or_false(input, "updates_itself")},
        {"version", text_or_null(input, "version")},
        {"waiting_for", text_or_null(input, "waiting_for")},
    };
}

json::Value variables_topic_state(const std::map<std::string, std::string>& variables) {
    return json::Object{{"items", variable_items(variables)}};
}

json::Value stream_info_topic_state(const json::Value& record) {
    const json::Object& input = object_or_empty(&record);
    const auto copied = [&](std::string_view key, json::Value fallback) {
        const json::Value* value = member(input, key);
        return value != nullptr ? *value : std::move(fallback);
    };
    return json::Object{{"category", copied("category", json::Object{{"name", ""}})},
                        {"tags", copied("tags", json::Array{})},
                        {"title", copied("title", json::Value(""))}};
}

json::Value dynamic_topic_state(ControlHost& host) {
    const auto text = [](const std::optional<std::string>& value) {
        return value ? json::Value(*value) : json::Value();
    };
    json::Value category = text(host.dynamic_category());
    return json::Object{{"category", std::move(category)}, {"title", text(host.dynamic_title())}};
}

json::Value audio_tracks_object(uint32_t mask) {
    json::Object tracks;
    for (uint32_t track = 1; track <= 6; ++track) {
        tracks.emplace(std::to_string(track), (mask >> (track - 1) & 1U) != 0);
    }
    return tracks;
}

json::Value avatars_topic_state(const json::Object& state) {
    json::Object topic = state;
    const json::Value* feature = member(state, "feature");
    if (feature == nullptr || feature->if_bool() == nullptr) {
        topic.insert_or_assign("feature", false);
    }
    const json::Value* items = member(state, "items");
    if (items == nullptr || !items->is_object()) {
        topic.insert_or_assign("items", json::Object{});
    }
    return topic;
}

std::optional<json::Value> host_topic_state(std::string_view topic, ControlHost& host) {
    if (topic == "collections") {
        return collections_topic_state(host);
    }
    if (topic == "theme") {
        return theme_topic_state(host.theme_state());
    }
    if (topic == "update") {
        return update_topic_state(host.update_status());
    }
    if (topic == "variables") {
        return variables_topic_state(host.session_variables());
    }
    if (topic == "stream_info") {
        return stream_info_topic_state(host.stream_info_record());
    }
    if (topic == "dynamic") {
        return dynamic_topic_state(host);
    }
    if (topic == "avatars") {
        return avatars_topic_state(host.avatars_state());
    }
    return std::nullopt;
}

}  // namespace tandra::control
