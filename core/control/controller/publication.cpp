#include "control/controller/publication.h"

#include <cmath>
#include <utility>

#include "control/controller/event_table.h"
#include "control/controller/topic_events.h"

namespace tandra::control {

Receiver<ListenerMessage> subscribe(ControllerShared& shared) {
    auto [sender, receiver] = make_channel<ListenerMessage>(listener_queue_slots);
    shared.listeners.strict()->push_back(std::move(sender));
    return std::move(receiver);
}

void add_model_change_listener(ControllerShared& shared, Sender<Wake> flag) {
    shared.model_change_listeners.strict()->push_back(std::move(flag));
}

void raise_model_change_flags(ControllerShared& shared) {
    auto flags = shared.model_change_listeners.strict();
    std::erase_if(*flags, [](const Sender<Wake>& flag) {
        const auto sent = flag.try_send(Wake{});
        return !sent && sent.error().kind == SendErrorKind::Closed;
    });
}

void broadcast(ControllerShared& shared, const ListenerMessage& message) {
    auto listeners = shared.listeners.strict();
    std::erase_if(*listeners, [&](const Sender<ListenerMessage>& listener) {
        return !listener.try_send(message);
    });
}

bool publish_topic(ControllerShared& shared, std::string_view name, json::Value value,
                   bool force) {
    std::optional<json::Value> previous;
    {
        auto cache = shared.topic_cache.strict();
        const auto cached = cache->find(name);
        if (cached != cache->end()) {
            if (!force && cached->second == value) {
                return false;
            }
            previous = std::exchange(cached->second, value);
        } else {
            cache->emplace(std::string(name), value);
        }
    }
    auto events = topic_change_events(name, previous, value);
    broadcast(shared, TopicState{std::string(name), std::move(value)});
    for (auto& [event, payload] : events) {
        emit_event(shared, event, std::move(payload));
    }
    return true;
}

void emit_event(ControllerShared& shared, std::string_view name, json::Value data) {
    const EventEntry* entry = find_event(name);
    if (entry == nullptr) {
        return;
    }
    broadcast(shared, ControllerEvent{std::string(entry->topic), std::string(name),
                                      std::string(entry->push_name), std::move(data)});
}

std::optional<json::Value> cached_topic(ControllerShared& shared, std::string_view name) {
    auto cache = shared.topic_cache.strict();
    const auto cached = cache->find(name);
    if (cached == cache->end()) {
        return std::nullopt;
    }
    return cached->second;
}

void record_activity(ControllerShared& shared, json::Value activity) {
    auto recent = shared.recent_activity.strict();
    recent->push_back(std::move(activity));
    while (recent->size() > recent_activity_kept) {
        recent->pop_front();
    }
}

json::Value activity_topic_value(ControllerShared& shared) {
    json::Array recent;
    {
        auto kept = shared.recent_activity.strict();
        recent.assign(kept->begin(), kept->end());
    }
    return json::Object{{"recent", std::move(recent)}};
}

SendBucket new_send_bucket(std::chrono::steady_clock::time_point now) {
    SendBucket bucket;
    bucket.last = now;
    return bucket;
}

std::optional<std::chrono::nanoseconds> take_token(SendBucket& bucket,
                                                   std::chrono::steady_clock::time_point now) {
    const double elapsed =
        now > bucket.last ? std::chrono::duration<double>(now - bucket.last).count() : 0.0;
    const double period = std::chrono::duration<double>(bucket.period).count();
    const double refilled = bucket.tokens + elapsed / period;
    bucket.tokens =
        (std::isnan(refilled) || refilled > bucket.capacity) ? bucket.capacity : refilled;
    bucket.last = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return std::nullopt;
    }
    return std::chrono::nanoseconds(std::llround((1.0 - bucket.tokens) * period * 1e9));
}

}  // namespace tandra::control
