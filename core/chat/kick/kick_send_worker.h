#pragma once
// The Kick chat's send and moderation worker ("tandra-chat-kick-send"): one command at a time,
// one request each as the signed-in account, successful moderation marked on the chat bus at
// once, a failure turned into a notice in the chat. It ends when every sending end of its queue
// is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/channel.h"
#include "chat/kick/kick_client.h"

namespace tandra::chat {

namespace kick_commands {
struct Send {
    std::string text;
    std::optional<std::string> reply_to_id;
};
struct DeleteMessage {
    std::string message_id;
};
struct Ban {
    uint64_t user_id = 0;
    std::optional<uint32_t> duration_min;  // a time-out, 1 to 10080 minutes
};
struct Unban {
    uint64_t user_id = 0;
};
}  // namespace kick_commands

using KickCommand = std::variant<kick_commands::Send, kick_commands::DeleteMessage,
                                 kick_commands::Ban, kick_commands::Unban>;

inline constexpr const char* kick_send_thread = "tandra-chat-kick-send";

// ASCII letters, digits, "-" and "_" only, as ids placed into a path.
std::string keep_kick_id_chars(std::string_view text);

void run_kick_send_worker(Receiver<KickCommand> commands, std::string channel,
                          std::shared_ptr<ChatBus> bus, std::shared_ptr<KickClient> client);

}  // namespace tandra::chat
