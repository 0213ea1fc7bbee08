#include "chat/control/clients/youtube_connection.h"

#include <mutex>
#include <utility>

#include "chat/control/clients/destination_channel.h"
#include "chat/youtube/youtube_chat.h"

namespace tandra::chat {
namespace {

class YouTubeConnection final : public PlatformConnection {
  public:
    explicit YouTubeConnection(std::unique_ptr<YouTubeChatHandle> chat)
        : chat_(std::move(chat)) {}

    bool stop(std::chrono::milliseconds) override {
        std::unique_ptr<YouTubeChatHandle> gone;
        {
            std::lock_guard guard(lock_);
            gone = std::move(chat_);
        }
        // Both threads are waited for within the chat's own bound.
        return !gone || gone->stop();
    }
    void send(std::string text, std::optional<ChatReplyTo>) override {
        std::lock_guard guard(lock_);
        queue_send_message(chat_.get(), std::move(text));  // YouTube takes no replies
    }
    void moderate(ModerationRequest request) override {
        std::lock_guard guard(lock_);
        std::visit(
            [&](auto& asked) {
                using Asked = std::decay_t<decltype(asked)>;
                if constexpr (std::is_same_v<Asked, moderation::Delete>) {
                    queue_delete_message(chat_.get(), std::move(asked.native_id));
                } else if constexpr (std::is_same_v<Asked, moderation::Ban>) {
                    queue_ban(chat_.get(), std::move(asked.user_id));
                } else if constexpr (std::is_same_v<Asked, moderation::Unban>) {
                    queue_unban(chat_.get(), std::move(asked.user_id));
                } else {
                    queue_timeout(chat_.get(), std::move(asked.user_id), asked.seconds);
                }
            },
            request);
    }
    std::optional<uint64_t> viewer_count() override { return std::nullopt; }

  private:
    std::mutex lock_;
    std::unique_ptr<YouTubeChatHandle> chat_;
};

}  // namespace

std::shared_ptr<PlatformConnection> start_youtube_connection(ConnectionRequest request,
                                                             std::shared_ptr<ChatBus> bus) {
    YouTubeChatStart start;
    start.channel = destination_channel(request);
    start.tokens = TokenPair{request.access_token.value_or(""), request.refresh_token.value_or("")};
    start.app = youtube_build_app();
    start.endpoints = youtube_endpoints();
    start.on_tokens_changed = [save = std::move(request.save_tokens)](const TokenGrant& grant) {
        if (save) {
            save(grant.access_token, grant.refresh_token);
        }
    };
    std::unique_ptr<YouTubeChatHandle> chat = start_youtube_chat(std::move(start), std::move(bus));
    if (chat && request.live) {
        set_youtube_chat_live(*chat, true);
    }
    return std::make_shared<YouTubeConnection>(std::move(chat));
}

}  // namespace tandra::chat
