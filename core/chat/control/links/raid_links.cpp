// The raids' view of the chat control: the service chat's "/raid" command and raid-control
// message, and the first open Twitch connection's client lent for one call.

#include <utility>

#include "chat/control/chat_control.h"
#include "chat/control/links/control_links.h"
#include "chat/control/platform_actions.h"
#include "chat/raid_control/raid_connections.h"
#include "chat/twitch_api/twitch_client.h"

namespace tandra::chat {
namespace {

constexpr std::string_view raid_service_not_connected = "Orbisk chat isn't connected";

class ControlRaidConnections final : public RaidConnections {
  public:
    explicit ControlRaidConnections(ControlLinks links) : links_(std::move(links)) {}

    bool service_chat_connected() override { return service() != nullptr; }
    std::expected<json::Value, std::string> service_chat_command(
        std::string_view command, std::chrono::milliseconds wait) override {
        std::shared_ptr<ServiceChat> chat = service();
        if (!chat) {
            return std::unexpected(std::string(raid_service_not_connected));
        }
        return chat->command(std::string(command), wait);
    }
    std::expected<void, std::string> service_raid_control(std::string_view session_id,
                                                          std::string_view action) override {
        std::shared_ptr<ServiceChat> chat = service();
        if (!chat || !chat->raid_control(std::string(session_id), std::string(action))) {
            return std::unexpected(std::string(raid_service_not_connected));
        }
        return {};
    }
    // The client is taken under the Twitch lock and used after it is let go: the request holds
    // up no open or close of a Twitch chat, and the copy keeps the client alive meanwhile.
    bool with_twitch_client(const std::function<void(TwitchClient&)>& call) override {
        std::shared_ptr<ChatControl> control = links_.control();
        if (!control) {
            return false;
        }
        std::shared_ptr<TwitchClient> client;
        for (const auto& [destination, connection] : control->connections(ChatPlatform::twitch)) {
            if ((client = connection->twitch_client())) {
                break;
            }
        }
        if (!client) {
            return false;
        }
        call(*client);
        return true;
    }

  private:
    std::shared_ptr<ServiceChat> service() const {
        std::shared_ptr<ChatControl> control = links_.control();
        return control ? service_chat_sender(*control) : nullptr;
    }

    const ControlLinks links_;
};

}  // namespace

std::shared_ptr<RaidConnections> control_raid_connections(ControlLinks links) {
    return std::make_shared<ControlRaidConnections>(std::move(links));
}

}  // namespace tandra::chat
