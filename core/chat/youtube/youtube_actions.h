#pragma once
// The YouTube chat's action worker ("tandra-chat-youtube-send"): everything the studio does to a
// YouTube live chat goes through one queue, carried out one action at a time. The live chat id is
// copied under the client's lock "broadcast" and never held during a request. It ends when the
// queue is empty and every sending end is gone, or as soon as the client is stopping.

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/channel.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

namespace youtube_actions {
struct Send {
    std::string text;
};
struct Delete {
    std::string message_id;
};
struct Ban {
    bool timeout = false;
    uint64_t seconds = 0;  // of a time-out
    std::string user_channel_id;
};
struct Unban {
    std::string user_channel_id;
};
}  // namespace youtube_actions

using YouTubeAction = std::variant<youtube_actions::Send, youtube_actions::Delete,
                                   youtube_actions::Ban, youtube_actions::Unban>;

inline constexpr const char* youtube_send_thread = "tandra-chat-youtube-send";
inline constexpr std::string_view youtube_not_live_text = "you aren't live on YouTube";

// What the worker needs of the YouTube client: its authorised requests and the broadcast's live
// chat id.
class YouTubeClientState {
  public:
    virtual ~YouTubeClientState() = default;
    virtual std::expected<json::Value, std::string> youtube_request(
        std::string_view method, std::string_view path_and_query,
        const std::optional<json::Value>& body) = 0;
    virtual std::expected<void, std::string> youtube_ban(const std::string& live_chat_id,
                                                         const std::string& user_channel_id,
                                                         bool timeout, uint64_t seconds) = 0;
    virtual std::expected<void, std::string> youtube_unban(const std::string& user_channel_id) = 0;
    // Set once the chat stops: the actions still queued are dropped, not failed one by one.
    virtual bool stopping() const { return false; }

    std::optional<std::string> live_chat_id() const;
    void set_live_chat_id(std::optional<std::string> id);

  private:
    mutable std::mutex broadcast_;  // "broadcast"
    std::optional<std::string> live_chat_id_;
};

void run_youtube_actions(Receiver<YouTubeAction> actions, std::string channel,
                         std::shared_ptr<YouTubeClientState> client, std::shared_ptr<ChatBus> bus);

}  // namespace tandra::chat
