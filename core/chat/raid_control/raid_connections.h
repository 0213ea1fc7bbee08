#pragma once
// What the raid providers need of the studio's open chat connections, kept behind one small
// interface so the raid control does not depend on how the chat control holds them: the
// streaming service's chat (its "/raid" command and its raid control message) and the first open
// Twitch connection's client, lent under the Twitch lock for one call.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "chat/twitch_api/twitch_client.h"
#include "json/value.h"

namespace tandra::chat {

class RaidConnections {
  public:
    virtual ~RaidConnections() = default;
    virtual bool service_chat_connected() = 0;
    // Sends a chat command ("/raid name") and waits up to `wait` for its JSON reply.
    virtual std::expected<json::Value, std::string> service_chat_command(
        std::string_view command, std::chrono::milliseconds wait) = 0;
    // The "raidControl" message {"sessionId", "action"}; no reply is awaited.
    virtual std::expected<void, std::string> service_raid_control(std::string_view session_id,
                                                                  std::string_view action) = 0;
    // Runs `call` with the client of the first open Twitch connection while the Twitch lock is
    // held; false, without calling, when no Twitch connection is open.
    virtual bool with_twitch_client(const std::function<void(TwitchClient&)>& call) = 0;
};

// Nothing connected: the seam until the chat control installs its own.
std::shared_ptr<RaidConnections> no_raid_connections();

// The process's seam (no connections until one is set).
std::shared_ptr<RaidConnections> raid_connections();
void set_raid_connections(std::shared_ptr<RaidConnections> connections);

}  // namespace tandra::chat
