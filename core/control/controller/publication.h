#pragma once
// How the controller's values reach the connections: each connection's bounded event queue, the
// cache of the last value published per topic (an unforced value equal to it goes nowhere), the
// named events looked up in the event table, and the one-slot flags of connections that follow
// model changes. A listener whose queue is full or gone is dropped at the first failed send;
// nobody ever waits on a connection.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/named_lock.h"
#include "control/controller/control_host.h"
#include "json/value.h"

namespace tandra::control {

struct ControllerEvent {
    std::string topic;
    std::string name;
    // The name the event is pushed under.
    std::string client_name;
    json::Value data;
};

struct TopicState {
    std::string topic;
    json::Value value;
};

using ListenerMessage = std::variant<ControllerEvent, TopicState>;

struct Wake {};

inline constexpr size_t listener_queue_slots = 4096;

// The fields of the controller's shared record that publication uses; each lock guards only the
// field it names.
struct ControllerShared {
    std::shared_ptr<ControlHost> host;
    NamedLock<std::vector<Sender<ListenerMessage>>> listeners{"listeners"};
    NamedLock<std::vector<Sender<Wake>>> model_change_listeners{"model changes"};
    NamedLock<std::map<std::string, json::Value, std::less<>>> topic_cache{"cache"};
    // The last activity events, oldest first.
    NamedLock<std::deque<json::Value>> recent_activity{"activity"};
};

inline constexpr size_t recent_activity_kept = 50;

// Keeps the activity event, letting the oldest go beyond 50.
void record_activity(ControllerShared& shared, json::Value activity);

// {"recent": [...]}, oldest first.
json::Value activity_topic_value(ControllerShared& shared);

// A new event queue of 4096 slots for one connection.
Receiver<ListenerMessage> subscribe(ControllerShared& shared);

// The caller keeps the receiving end of a one-slot channel and polls it without waiting.
void add_model_change_listener(ControllerShared& shared, Sender<Wake> flag);

// Raises every model-change flag, in list order; a flag whose receiver is gone is removed, a
// raised one stays.
void raise_model_change_flags(ControllerShared& shared);

// A copy to every listener, without waiting; a listener whose send fails is removed.
void broadcast(ControllerShared& shared, const ListenerMessage& message);

// Sends the value as the topic's state unless, without `force`, it equals the last one
// published, then the events the change means (`topic_change_events`); true when it went out.
bool publish_topic(ControllerShared& shared, std::string_view name, json::Value value, bool force);

// An event of the event table, with its topic and push name; any other name is dropped.
void emit_event(ControllerShared& shared, std::string_view name, json::Value data);

// The last value published for the topic.
std::optional<json::Value> cached_topic(ControllerShared& shared, std::string_view name);

// A token bucket for rate-limited requests: a new one holds 3 tokens of 3 and gets one back
// every 3 s.
struct SendBucket {
    double tokens = 3.0;
    double capacity = 3.0;
    std::chrono::nanoseconds period = std::chrono::seconds(3);
    std::chrono::steady_clock::time_point last;
};

SendBucket new_send_bucket(std::chrono::steady_clock::time_point now);

// None when a token was taken; otherwise how long until the next one.
std::optional<std::chrono::nanoseconds> take_token(SendBucket& bucket,
                                                   std::chrono::steady_clock::time_point now);

}  // namespace tandra::control
