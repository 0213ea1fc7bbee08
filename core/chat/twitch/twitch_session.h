#pragma once
// The session rules of the Twitch events connection: reading one message, waiting for Twitch's
// welcome after connecting, and the condition object of an event subscription.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/error.h"
#include "json/value.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

// How long one read of the events connection waits for something to arrive.
inline constexpr std::chrono::milliseconds twitch_events_read_wait{200};

struct TwitchEventsEnded {
    std::string why;  // for the user
    friend bool operator==(const TwitchEventsEnded&, const TwitchEventsEnded&) = default;
};
// A message; none (nothing usable this time); or the connection's end.
using TwitchReadOutcome = std::variant<std::monostate, json::Value, TwitchEventsEnded>;

TwitchReadOutcome read_twitch_event_message(net::WsConnection& connection);

struct TwitchSession {
    std::string id;
    std::chrono::seconds keepalive{10};
    friend bool operator==(const TwitchSession&, const TwitchSession&) = default;
};

inline constexpr std::string_view twitch_no_welcome = "Twitch didn't welcome the events connection";
inline constexpr std::string_view twitch_welcome_without_session = "Twitch's welcome had no session";

// Within 10 s (plus one read), or until `stop` is set.
Result<TwitchSession> await_twitch_welcome(net::WsConnection& connection,
                                           const std::atomic<bool>& stop);

enum class TwitchCondition : uint8_t {
    broadcaster,
    broadcaster_and_user,
    broadcaster_and_moderator,
    to_broadcaster,
    from_broadcaster,
};
// Every member is the own user id.
json::Value twitch_subscription_condition(TwitchCondition kind, const std::string& user_id);

// Opens the events connection; "Couldn't reach Twitch's events: " and the cause when it fails.
Result<net::WsConnection> connect_twitch_events(const std::string& address,
                                                const net::WsOptions& options);

}  // namespace tandra::chat
