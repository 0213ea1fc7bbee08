#pragma once
// The chat connections as the raid providers' tests script them: a service chat that notes its
// commands and answers each with the reply given, and, when given, a Twitch client.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chat/raid_control/raid_connections.h"

namespace tandra::chat::testing {

class FakeConnections final : public RaidConnections {
  public:
    bool service_chat_connected() override { return chat_connected; }
    std::expected<json::Value, std::string> service_chat_command(std::string_view command,
                                                                 std::chrono::milliseconds) override {
        std::lock_guard hold(lock_);
        commands.emplace_back(command);
        return chat_reply;
    }
    std::expected<void, std::string> service_raid_control(std::string_view session_id,
                                                          std::string_view action) override {
        std::lock_guard hold(lock_);
        commands.push_back("raidControl " + std::string(session_id) + " " + std::string(action));
        return {};
    }
    bool with_twitch_client(const std::function<void(TwitchClient&)>& call) override {
        std::lock_guard hold(lock_);
        if (!twitch) {
            return false;
        }
        call(*twitch);
        return true;
    }

    bool chat_connected = false;
    std::expected<json::Value, std::string> chat_reply = json::Value();
    std::vector<std::string> commands;
    std::shared_ptr<TwitchClient> twitch;

  private:
    std::mutex lock_;
};

}  // namespace tandra::chat::testing
