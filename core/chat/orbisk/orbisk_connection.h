#pragma once
// One connection of the Orbisk service chat: a socket.io link on "/chat" (the channel's chat both
// ways) and "/ws/events" (its stream events), joined with the session's token. It reads what the
// service sends onto the chat bus (a repeated "/chat" delivery once), carries the queued requests
// (messages, replies, chat commands whose caller waits for the answer, named events such as raid
// control, and deletions on threads of their own), and parks requests that need the channel's id
// until the service has told it, for a minute at most. Every thread it starts ends with it.

#include <deque>
#include <optional>
#include <string>
#include <unordered_set>

#include "chat/orbisk/orbisk_chat_workers.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

inline constexpr std::string_view orbisk_refused_text = "Orbisk refused it";
inline constexpr std::string_view orbisk_still_unknown_text =
    "Not sent: Orbisk still hasn't said which channel this is. Check your connection; Studio "
    "keeps asking";
inline constexpr std::chrono::seconds orbisk_parked_for{60};
inline constexpr size_t orbisk_seen_keys_limit = 4000;

// Runs until the stop flag (nothing) or the link's failure (its text, or the namespace and why
// the service refused or dropped it).
std::optional<std::string> run_orbisk_chat(const std::string& base, const std::string& token,
                                           const std::string& channel, ChatBus& bus,
                                           OrbiskWorkerContext& context);

// The socket client's settings for the connector's road.
net::WsOptions orbisk_socket_options(const ApiRoad& road);

// The connector that speaks to the service: this connection, with the emote catalogue loaded
// before each one; the process's chat then splits the service's edited texts with the
// catalogue too.
OrbiskConnector orbisk_connector(ApiRoad road = {});

// The last `limit` keys, oldest dropped first.
class RecentKeys {
  public:
    explicit RecentKeys(size_t limit = orbisk_seen_keys_limit) : limit_(limit) {}
    // Whether the key was new.
    bool remember(const std::string& key);

  private:
    size_t limit_;
    std::deque<std::string> order_;
    std::unordered_set<std::string> keys_;
};

}  // namespace tandra::chat
