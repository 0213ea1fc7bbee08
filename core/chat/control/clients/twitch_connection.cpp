#include "chat/control/clients/twitch_connection.h"

#include <mutex>
#include <optional>
#include <utility>

#include "automation/stream_info/stream_info_watchers.h"
#include "chat/chat_services.h"
#include "chat/control/clients/destination_channel.h"
#include "chat/control/clients/test_hook_roads.h"
#include "chat/twitch/twitch_chat_handle.h"
#include "chat/twitch/twitch_live_client.h"
#include "chat/twitch_api/twitch_channel_info.h"

namespace tandra::chat {
namespace {

class TwitchConnection final : public PlatformConnection {
  public:
    TwitchConnection(TwitchChatHandle handle, std::shared_ptr<ChatBus> bus)
        : bus_(std::move(bus)) {
        if (auto live = std::dynamic_pointer_cast<TwitchLiveClient>(handle.client)) {
            api_ = live->api();
        }
        handle_.emplace(std::move(handle));
    }

    bool stop(std::chrono::milliseconds) override {
        std::optional<TwitchChatHandle> gone;
        {
            std::lock_guard guard(lock_);
            gone = std::exchange(handle_, std::nullopt);
        }
        // Its end raises the stop flag, closes the queue and waits for both workers within the
        // handle's own limit (a worker still in a request then ends by itself).
        return true;
    }
    void send(std::string text, std::optional<ChatReplyTo> reply) override {
        std::lock_guard guard(lock_);
        if (handle_) {
            send_twitch_chat(*handle_, std::move(text),
                             reply ? std::optional<std::string>(reply->native_id) : std::nullopt);
        }
    }
    void moderate(ModerationRequest request) override {
        std::lock_guard guard(lock_);
        if (!handle_) {
            return;
        }
        std::visit(
            [&](auto& asked) {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, moderation::Delete>) {
                    delete_twitch_message(*handle_, std::move(asked.native_id));
                } else if constexpr (std::is_same_v<Asked, moderation::Ban>) {
                    ban_twitch_user(*handle_, std::move(asked.user_id));
                } else if constexpr (std::is_same_v<Asked, moderation::Unban>) {
                    unban_twitch_user(*handle_, std::move(asked.user_id));
                } else {
                    timeout_twitch_user(*handle_, std::move(asked.user_id), asked.seconds);
                }
            },
            request);
    }
    bool clear_chat() override {
        std::lock_guard guard(lock_);
        if (!handle_) {
            return false;
        }
        clear_twitch_chat(*handle_);
        return true;
    }
    // Asked of Twitch on the caller's copy of the client, never under the lock.
    std::optional<uint64_t> viewer_count() override {
        std::shared_ptr<TwitchClient> api = twitch_client();
        return api ? refresh_twitch_viewer_count(*api, *bus_) : std::nullopt;
    }
    std::shared_ptr<TwitchClient> twitch_client() const override {
        std::lock_guard guard(lock_);
        return handle_ ? api_ : nullptr;
    }

  private:
    const std::shared_ptr<ChatBus> bus_;
    mutable std::mutex lock_;
    std::optional<TwitchChatHandle> handle_;
    std::shared_ptr<TwitchClient> api_;
};

}  // namespace

std::shared_ptr<PlatformConnection> twitch_chat_connection(TwitchChatHandle handle,
                                                           std::shared_ptr<ChatBus> bus) {
    return std::make_shared<TwitchConnection>(std::move(handle), std::move(bus));
}

std::shared_ptr<PlatformConnection> start_twitch_connection(ConnectionRequest request,
                                                            std::string client_id,
                                                            std::shared_ptr<ChatBus> bus) {
    TwitchChatStart start;
    start.channel = destination_channel(request);
    start.client_id = std::move(client_id);
    start.tokens.access_token = request.access_token.value_or("");
    start.tokens.refresh_token = request.refresh_token.value_or("");
    start.tokens_changed = [save = std::move(request.save_tokens)](const TwitchTokens& tokens) {
        if (save) {
            save(tokens.access_token, tokens.refresh_token);
        }
    };
    start.emote_sets = channel_emote_loads(ChatPlatform::twitch);
    aim_twitch_at_test_stand_ins(start);
    TwitchChatHandle handle = start_signed_in_twitch_chat(std::move(start), bus);
    // The channel's title and category changes reach the stream-info automation.
    set_twitch_on_update(handle, [](const TwitchChannelUpdate& update) {
        on_twitch_report({update.title, update.category_id, update.category_name});
    });
    return twitch_chat_connection(std::move(handle), std::move(bus));
}

}  // namespace tandra::chat
