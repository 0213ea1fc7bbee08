#include "chat/control/clients/kick_connection.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "automation/stream_info/stream_info_watchers.h"
#include "chat/chat_services.h"
#include "chat/control/clients/destination_channel.h"
#include "chat/control/clients/test_hook_roads.h"
#include "chat/control/platform_chats.h"
#include "chat/kick/kick_chat.h"
#include "chat/kick/kick_live_client.h"
#include "chat/kick/kick_stream_info.h"

namespace tandra::chat {
namespace {

std::optional<uint64_t> user_number(const std::string& id) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size()) {
        return std::nullopt;
    }
    return value;
}

class KickConnection final : public PlatformConnection {
  public:
    KickConnection(KickChatHandle handle, std::shared_ptr<KickClient> client,
                   std::shared_ptr<ChatBus> bus)
        : bus_(std::move(bus)), client_(std::move(client)), handle_(std::move(handle)) {}
    ~KickConnection() override { stop(std::chrono::milliseconds(0)); }

    bool stop(std::chrono::milliseconds limit) override {
        std::lock_guard guard(lock_);
        if (stopped_) {
            return true;
        }
        stopped_ = true;
        // A supervisor that outlasts the bound owns its client and ends on its own.
        return stop_kick_chat(handle_, limit);
    }
    void send(std::string text, std::optional<ChatReplyTo> reply) override {
        std::lock_guard guard(lock_);
        send_kick_message(handle_, std::move(text),
                          reply ? std::optional<std::string>(reply->native_id) : std::nullopt);
    }
    void moderate(ModerationRequest request) override {
        std::lock_guard guard(lock_);
        std::visit(
            [&](auto& asked) {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, moderation::Delete>) {
                    delete_kick_message(handle_, std::move(asked.native_id));
                } else if (std::optional<uint64_t> user = user_number(asked.user_id)) {
                    if constexpr (std::is_same_v<Asked, moderation::Ban>) {
                        ban_kick_user(handle_, *user);
                    } else if constexpr (std::is_same_v<Asked, moderation::Unban>) {
                        unban_kick_user(handle_, *user);
                    } else {
                        timeout_kick_user(handle_, *user, asked.seconds);
                    }
                }
            },
            request);
    }
    // Asked of Kick on the caller's copy of the client, never under the lock.
    std::optional<uint64_t> viewer_count() override {
        std::shared_ptr<KickClient> client = kick_client();
        if (!client) {
            return std::nullopt;
        }
        const KickLiveState state = refresh_kick_live_state(*client, *bus_);
        return state.live ? std::optional<uint64_t>(state.viewers) : std::nullopt;
    }
    std::shared_ptr<KickClient> kick_client() const override {
        std::lock_guard guard(lock_);
        return stopped_ ? nullptr : client_;
    }

  private:
    const std::shared_ptr<ChatBus> bus_;
    const std::shared_ptr<KickClient> client_;
    mutable std::mutex lock_;
    bool stopped_ = false;
    KickChatHandle handle_;
};

}  // namespace

std::shared_ptr<PlatformConnection> start_kick_connection(ConnectionRequest request,
                                                          std::shared_ptr<ChatBus> bus) {
    const KickSignInConfig config = kick_sign_in_config(std::getenv("TANDRA_CONNECT"));
    KickChatStart start;
    start.channel = destination_channel(request);
    start.account.api_base = config.api_base;
    start.account.connect_base = config.relay_base;
    start.account.access_token = request.access_token.value_or("");
    start.account.refresh_token = request.refresh_token.value_or("");
    start.account.tokens_changed = [save = std::move(request.save_tokens)](const KickTokens& tokens) {
        if (save) {
            save(tokens.access_token, tokens.refresh_token);
        }
    };
    start.settings.emote_sets = channel_emote_loads(ChatPlatform::kick);
    aim_kick_at_test_stand_ins(start.account, start.settings);
    // The client is kept beside the chat's threads for the requests made on the studio's behalf.
    auto client =
        std::make_shared<KickLiveClient>(std::move(start.account), std::move(start.settings));
    // The channel's title and category changes reach the stream-info automation.
    client->set_metadata_listener(
        [](const std::string& title, const std::optional<KickCategory>& category) {
            std::optional<std::pair<uint64_t, std::string>> seen;
            if (category) {
                seen.emplace(category->id, category->name);
            }
            kick_stream_info_seen(title, std::move(seen));
        });
    KickChatHandle handle = start_kick_chat(std::move(start.channel), bus, client);
    return std::make_shared<KickConnection>(std::move(handle), std::move(client), std::move(bus));
}

}  // namespace tandra::chat
