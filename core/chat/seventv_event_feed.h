#pragma once
// 7TV's live event feed over one WebSocket: every 7TV set the emote store knows (the global set
// and each followed channel's) is subscribed once per connection within a read slice of the
// store learning it, and each "emote_set.update" dispatch is applied to every scope holding that
// set. A connection ends with its reason: the client's failure, 7TV's close or reconnect request,
// or more than three heartbeat intervals without a frame; the stop ends it at once without one.

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "chat/emote_set_loading.h"
#include "chat/emote_store.h"
#include "json/value.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

inline constexpr std::string_view seventv_reconnect_asked = "7TV asked to reconnect";
inline constexpr std::string_view seventv_closed = "7TV closed the connection";
inline constexpr std::string_view seventv_went_quiet = "7TV went quiet";

struct SeventvFeedRoad {
    std::string address = "wss://events.7tv.io/v3";
    net::WsOptions ws;  // tests give fixed names and their certificate
    // The longest wait for one frame; it bounds how late a new set is subscribed and a stop seen.
    std::chrono::milliseconds read_slice{250};
};

// The subscribe request for one set, as 7TV reads it.
std::string seventv_subscribe_text(std::string_view set_id);

// Applies a dispatch to the store; whether a set changed (the picture generation then rose).
bool apply_seventv_dispatch(ServiceEmoteStore& store, const json::Value& message);

// Runs one connection on the calling thread: its reason for ending, none once `stop` ended it.
std::optional<std::string> run_seventv_feed_connection(ServiceEmoteStore& store,
                                                       const SeventvFeedRoad& road,
                                                       std::stop_token stop);

// The feed for the emote loader's "tandra-emotes-7tv-events" thread.
SeventvEventFeed seventv_event_feed(ServiceEmoteStore& store, SeventvFeedRoad road = {});

}  // namespace tandra::chat
