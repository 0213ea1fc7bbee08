#include "chat/control/clients/kick_connection.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "chat/control/clients/destination_channel.h"
#include "chat/control/platform_chats.h"
#include "chat/kick/kick_chat.h"
#include "chat/kick/kick_live_client.h"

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
    explicit KickConnection(KickChatHandle handle) : handle_(std::move(handle)) {}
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
    std::optional<uint64_t> viewer_count() override { return std::nullopt; }

  private:
    std::mutex lock_;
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
    return std::make_shared<KickConnection>(start_signed_in_kick_chat(std::move(start), std::move(bus)));
}

}  // namespace tandra::chat
