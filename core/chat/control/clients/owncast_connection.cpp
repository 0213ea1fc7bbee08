#include "chat/control/clients/owncast_connection.h"

#include <mutex>
#include <utility>

#include "chat/control/chat_control.h"
#include "chat/control/clients/destination_channel.h"
#include "chat/control/clients/owncast_actions.h"
#include "chat/control/clients/owncast_emoji_list.h"
#include "chat/control/connection_actions.h"
#include "chat/owncast/owncast_requests.h"

namespace tandra::chat {
namespace {

class OwncastConnection final : public PlatformConnection {
  public:
    OwncastConnection(OwncastClient client, OwncastServer server)
        : client_(std::move(client)), server_(std::move(server)) {}
    ~OwncastConnection() override { stop(std::chrono::milliseconds(0)); }

    bool stop(std::chrono::milliseconds) override {
        std::lock_guard guard(lock_);
        if (!stopped_) {
            stopped_ = true;
            // The worker sees its stop flag within a read wait, and a request under way (the
            // registration, the connection) is abandoned within about a second.
            stop_owncast_client(client_);
        }
        return true;
    }
    void send(std::string text, std::optional<ChatReplyTo>) override {
        std::lock_guard guard(lock_);
        if (!stopped_) {
            queue_owncast_chat(client_, std::move(text));
        }
    }
    void moderate(ModerationRequest) override {}  // Owncast bans are in its admin
    std::optional<uint64_t> viewer_count() override { return owncast_live_viewers(server_); }
    bool can_post() const override { return server_.access_token.has_value(); }
    std::optional<std::string> hide_messages(const std::vector<std::string>& ids) override {
        auto hidden = hide_owncast_messages(server_, ids);
        return hidden ? std::nullopt : std::optional<std::string>(hidden.error().message);
    }

    const OwncastServer& server() const { return server_; }

  private:
    std::mutex lock_;
    bool stopped_ = false;
    OwncastClient client_;
    const OwncastServer server_;
};

}  // namespace

const OwncastServer* owncast_server_of(const PlatformConnection& connection) {
    const auto* owncast = dynamic_cast<const OwncastConnection*>(&connection);
    return owncast != nullptr ? &owncast->server() : nullptr;
}

std::optional<Result<std::vector<OwncastEmoji>>> owncast_emoji(const ChatControl& control) {
    return with_first_connection(
        control, ChatPlatform::owncast,
        [](const std::string&, PlatformConnection& connection) -> Result<std::vector<OwncastEmoji>> {
            const OwncastServer* server = owncast_server_of(connection);
            if (server == nullptr) {
                return fail("Owncast chat isn't connected");
            }
            return fetch_owncast_emoji(*server);
        });
}

std::optional<Result<std::vector<std::pair<std::string, std::string>>>> owncast_emoji_list(
    const ChatControl& control) {
    auto emoji = owncast_emoji(control);
    if (!emoji) {
        return std::nullopt;
    }
    if (!*emoji) {
        return std::unexpected(std::move(emoji->error()));
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (OwncastEmoji& one : **emoji) {
        pairs.emplace_back(std::move(one.name), std::move(one.url));
    }
    return pairs;
}

std::vector<std::pair<std::string, Result<void>>> owncast_set_title(const ChatControl& control,
                                                                    std::string_view title) {
    std::vector<std::pair<std::string, Result<void>>> answers;
    for (const auto& [destination, connection] : control.connections(ChatPlatform::owncast)) {
        const OwncastServer* server = owncast_server_of(*connection);
        if (server != nullptr && server->access_token) {
            answers.emplace_back(destination, set_owncast_stream_title(*server, title));
        }
    }
    return answers;
}

std::shared_ptr<PlatformConnection> start_owncast_connection(ConnectionRequest request,
                                                             std::shared_ptr<ChatBus> bus,
                                                             net::WsOptions ws,
                                                             OwncastTiming timing) {
    OwncastConfig config;
    config.channel = destination_channel(request);
    config.server = request.address;
    config.access_token = request.access_token;
    config.reader_token = request.reader_token;
    config.save_reader_token = std::move(request.save_reader);
    config.ws = std::move(ws);
    config.timing = timing;
    OwncastServer server{request.address, request.access_token};
    return std::make_shared<OwncastConnection>(start_owncast_client(std::move(config), std::move(bus)),
                                               std::move(server));
}

}  // namespace tandra::chat
