#include "control/controller/topic_events.h"

#include <cmath>

namespace tandra::control {

namespace {

const json::Value null_value;

const json::Value& member(const json::Value& holder, std::string_view key) {
    if (const json::Object* object = holder.if_object()) {
        const auto found = object->find(key);
        if (found != object->end()) {
            return found->second;
        }
    }
    return null_value;
}

bool is_true(const json::Value& value) {
    return value.if_bool() != nullptr && *value.if_bool();
}

json::Value copied(const json::Value& holder, std::initializer_list<const char*> keys) {
    json::Object out;
    for (const char* key : keys) {
        out.emplace(key, member(holder, key));
    }
    return out;
}

using Events = std::vector<std::pair<std::string, json::Value>>;

// The new items that had a counterpart before, in key order, with that counterpart.
template <typename Visit>
void changed_items(const json::Value& previous, const json::Value& next, Visit visit) {
    const json::Object* items = member(next, "items").if_object();
    if (items == nullptr) {
        return;
    }
    const json::Object* before = member(previous, "items").if_object();
    for (const auto& [key, item] : *items) {
        if (before == nullptr) {
            return;
        }
        const auto found = before->find(key);
        if (found == before->end() || found->second.is_null()) {
            continue;
        }
        visit(key, found->second, item);
    }
}

void media_events(const json::Value& previous, const json::Value& next, Events& events) {
    changed_items(previous, next,
                  [&](const std::string& key, const json::Value& was, const json::Value& now) {
                      if (member(was, "state") == member(now, "state") &&
                          member(was, "item") == member(now, "item") &&
                          member(was, "on_air") == member(now, "on_air")) {
                          return;
                      }
                      json::Value payload = copied(now, {"name", "state", "on_air", "item",
                                                         "item_name", "position_ms", "at_ms"});
                      payload.if_object()->emplace("source", key);
                      payload.if_object()->emplace("was", member(was, "state"));
                      events.emplace_back("media.changed", std::move(payload));
                  });
}

void web_events(const json::Value& previous, const json::Value& next, Events& events) {
    changed_items(
        previous, next,
        [&](const std::string& key, const json::Value& was, const json::Value& now) {
            const json::Value& state = member(now, "state");
            if (member(was, "state") == state) {
                const bool failed = state.if_string() != nullptr && *state.if_string() == "failed";
                if (!failed || member(was, "code") == member(now, "code")) {
                    return;
                }
            }
            json::Value payload = copied(now, {"name", "state", "code", "message", "url"});
            payload.if_object()->emplace("source", key);
            payload.if_object()->emplace("was", member(was, "state"));
            events.emplace_back("web.changed", std::move(payload));
        });
}

bool pause_flag(const json::Value& value) {
    return is_true(member(value, "recording")) && is_true(member(value, "paused"));
}

void record_events(const json::Value& previous, const json::Value& next, Events& events) {
    if (!is_true(member(next, "recording")) || !is_true(member(previous, "recording"))) {
        return;
    }
    const bool paused = pause_flag(next);
    if (paused != pause_flag(previous)) {
        events.emplace_back(paused ? "record.paused" : "record.resumed", copied(next, {"seconds"}));
    }
}

json::Value replay_stopped(const json::Value& previous) {
    const json::Value& buffered = member(previous, "buffered_seconds");
    double seconds = 0;
    if (const auto* u = std::get_if<uint64_t>(&buffered.data)) {
        seconds = static_cast<double>(*u);
    } else if (const auto* i = std::get_if<int64_t>(&buffered.data)) {
        seconds = static_cast<double>(*i);
    } else if (const auto* d = std::get_if<double>(&buffered.data)) {
        seconds = *d;
    }
    return json::Object{
        {"buffered_seconds", std::isfinite(seconds) ? json::Value(seconds) : json::Value()},
        {"last_saved", member(previous, "last_saved")}};
}

void replay_events(const json::Value& previous, const json::Value& next, Events& events) {
    const bool was_active = is_true(member(previous, "active"));
    const json::Value& active = member(next, "active");
    if (active.if_bool() == nullptr) {
        if (was_active) {
            events.emplace_back("replay.stopped", replay_stopped(previous));
        }
        return;
    }
    const bool now_active = *active.if_bool();
    if (!now_active) {
        if (was_active) {
            events.emplace_back("replay.stopped", replay_stopped(previous));
        }
        return;
    }
    if (!was_active) {
        events.emplace_back("replay.started", copied(next, {"seconds", "rides"}));
    }
    if (member(next, "last_saved_at_ms") == member(previous, "last_saved_at_ms")) {
        return;
    }
    if (!member(next, "last_saved").is_null()) {
        events.emplace_back("replay.saved",
                            json::Object{{"at_ms", member(next, "last_saved_at_ms")},
                                         {"path", member(next, "last_saved")}});
    }
}

}  // namespace

std::vector<std::pair<std::string, json::Value>> topic_change_events(
    std::string_view topic, const std::optional<json::Value>& previous, const json::Value& next) {
    Events events;
    if (!previous) {
        return events;
    }
    if (topic == "media") {
        media_events(*previous, next, events);
    } else if (topic == "web") {
        web_events(*previous, next, events);
    } else if (topic == "record") {
        record_events(*previous, next, events);
    } else if (topic == "replay") {
        replay_events(*previous, next, events);
    }
    return events;
}

}  // namespace tandra::control
