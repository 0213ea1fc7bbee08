#pragma once
// The Twitch chat's send and moderation worker ("tandra-chat-twitch-send"): takes the commands
// one at a time, makes each one request as the signed-in account, marks a successful moderation
// on the chat bus at once and turns a failure into a notice in the chat. It ends when every
// sending end of its queue is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "chat/twitch_api/twitch_client.h"

namespace tandra::chat {

class ChatBus;

namespace twitch_commands {
struct Send {
    std::string text;
    std::optional<std::string> reply_parent_id;
    friend bool operator==(const Send&, const Send&) = default;
};
struct DeleteMessage {
    std::string message_id;
    friend bool operator==(const DeleteMessage&, const DeleteMessage&) = default;
};
struct ClearChat {
    friend bool operator==(const ClearChat&, const ClearChat&) = default;
};
struct Ban {
    std::string user_id;
    std::optional<uint64_t> duration_s;  // a time-out
    friend bool operator==(const Ban&, const Ban&) = default;
};
struct Unban {
    std::string user_id;
    friend bool operator==(const Unban&, const Unban&) = default;
};
}  // namespace twitch_commands

using TwitchCommand =
    std::variant<twitch_commands::Send, twitch_commands::DeleteMessage,
                 twitch_commands::ClearChat, twitch_commands::Ban, twitch_commands::Unban>;

inline constexpr const char* twitch_send_thread = "tandra-chat-twitch-send";

// ASCII letters, digits and "-" only, as ids placed into a path.
std::string keep_twitch_id_chars(std::string_view text);

void run_twitch_send_worker(Receiver<TwitchCommand> commands, std::string channel,
                            std::shared_ptr<ChatBus> bus, std::shared_ptr<TwitchClient> client);

}  // namespace tandra::chat
