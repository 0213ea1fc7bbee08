#include "chat/control/clients/youtube_connection.h"

#include <mutex>
#include <utility>

#include "chat/chat_bus.h"
#include "chat/control/clients/destination_channel.h"
#include "chat/control/clients/test_hook_roads.h"
#include "chat/youtube/youtube_chat.h"
#include "chat/youtube/youtube_stream_info.h"

namespace tandra::chat {
namespace {

// Open while the connection has not been stopped: the channel look-up writes only through it.
struct OpenGate {
    std::mutex lock;
    bool open = true;
};

class YouTubeConnection final : public PlatformConnection {
  public:
    explicit YouTubeConnection(std::shared_ptr<YouTubeChatHandle> chat) : chat_(std::move(chat)) {}
    ~YouTubeConnection() override { stop(std::chrono::milliseconds(0)); }

    bool stop(std::chrono::milliseconds limit) override {
        std::shared_ptr<YouTubeChatHandle> gone;
        std::optional<WorkerHandle> lookup;
        {
            std::lock_guard guard(lock_);
            gone = std::move(chat_);
            lookup = std::exchange(lookup_, std::nullopt);
        }
        {
            std::lock_guard guard(gate_->lock);
            gate_->open = false;
        }
        // Both chat threads are waited for within the chat's own bound; the channel look-up ends
        // with the client's stop flag, else it is let go owning what it uses.
        const bool chat_ended = !gone || gone->stop();
        const bool lookup_ended = !lookup || lookup->join_for(limit).has_value();
        return chat_ended && lookup_ended;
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
    // Asked of YouTube on the caller's copy of the chat, never under the lock.
    std::optional<uint64_t> viewer_count() override {
        std::shared_ptr<YouTubeChatHandle> chat = youtube_chat();
        if (!chat || !chat->client || !chat->bus) {
            return std::nullopt;
        }
        return refresh_viewer_count(*chat->client, *chat->bus);
    }
    std::shared_ptr<YouTubeChatHandle> youtube_chat() const override {
        std::lock_guard guard(lock_);
        return chat_;
    }

    // Looks up the account's channel on a thread of its own; `save` runs only while the
    // connection has not been stopped (under its gate), so a replaced or closed connection
    // writes nothing.
    void look_up_channel(ChannelSaver save) {
        std::shared_ptr<YouTubeChatHandle> chat = youtube_chat();
        if (!chat || !chat->client || !save) {
            return;
        }
        auto started = start_worker_thread(
            "tandra-youtube-channel",
            [gate = gate_, client = chat->client, save = std::move(save)]() mutable {
                auto title = own_channel_title(*client);
                std::optional<std::string> kept;
                if (title) {
                    kept = title->value_or("");  // no channel: the slot is emptied
                } else if (title.error() == ChannelTitleFailure::SignedOut) {
                    kept = "";
                }
                if (!kept) {
                    return;  // another failure keeps the title stored before
                }
                std::lock_guard guard(gate->lock);
                if (gate->open) {
                    save(*kept);
                }
            });
        if (started) {
            std::lock_guard guard(lock_);
            lookup_ = std::move(*started);
        }
    }

  private:
    const std::shared_ptr<OpenGate> gate_ = std::make_shared<OpenGate>();
    mutable std::mutex lock_;
    std::shared_ptr<YouTubeChatHandle> chat_;
    std::optional<WorkerHandle> lookup_;
};

}  // namespace

std::shared_ptr<PlatformConnection> start_youtube_connection(ConnectionRequest request,
                                                             std::shared_ptr<ChatBus> bus) {
    YouTubeChatStart start;
    start.channel = destination_channel(request);
    start.tokens = TokenPair{request.access_token.value_or(""), request.refresh_token.value_or("")};
    start.app = youtube_build_app();
    start.endpoints = youtube_endpoints();
    aim_youtube_at_test_stand_in(start);
    start.on_tokens_changed = [save = std::move(request.save_tokens)](const TokenGrant& grant) {
        if (save) {
            save(grant.access_token, grant.refresh_token);
        }
    };
    std::shared_ptr<YouTubeChatHandle> chat = start_youtube_chat(std::move(start), std::move(bus));
    if (chat && request.live) {
        set_youtube_chat_live(*chat, true);
    }
    auto connection = std::make_shared<YouTubeConnection>(std::move(chat));
    connection->look_up_channel(std::move(request.save_channel));
    return connection;
}

}  // namespace tandra::chat
