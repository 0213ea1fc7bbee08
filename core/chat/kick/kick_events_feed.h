#pragma once
// Kick's channel events reach the studio through Tandra Connect: the studio subscribes to them
// with the webhook method (only the missing ones), and the service relays them over a WebSocket,
// the events feed. One feed connection authenticates with the access token, resumes after the
// last accepted event, translates every new event onto the chat bus and says how it ended.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "chat/kick/kick_client.h"
#include "chat/kick/kick_event_translation.h"
#include "chat/readers/recent_event_ids.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

class ChatBus;

// Subscribes to the events of the wanted table that Kick does not yet send for this broadcaster.
KickStep ensure_kick_event_subscriptions(KickHttpsClient& client);

// The service's base with "wss://" (or "ws://") for "https://" ("http://") and "/kick/events".
std::string kick_events_address(std::string_view connect_base);

using KickMetadataListener =
    std::function<void(const std::string& title, const std::optional<KickCategory>& category)>;

struct KickFeedSettings {
    std::string address;     // empty: from Tandra Connect's base (tests: a stand-in's)
    net::WsOptions options;  // tests: fixed name answers and a certificate
    std::chrono::milliseconds quiet_before_ready{15000};
    std::chrono::milliseconds quiet_after_ready{70000};
    // Called with no lock held after a stream title change.
    std::function<std::shared_ptr<const KickMetadataListener>()> metadata_listener;
};

inline constexpr std::string_view kick_feed_quiet = "Tandra Connect went quiet";

KickSessionEnd run_kick_events_feed(KickHttpsClient& client, const std::string& token,
                                    const std::string& channel, ChatBus& bus, RecentEventIds& seen,
                                    std::optional<std::string>& cursor, const StopFlag& stop,
                                    const KickFeedSettings& settings);

}  // namespace tandra::chat
