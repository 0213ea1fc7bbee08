#pragma once
// The chat dock's sending and polling: one typed message to one platform's open chat (noted on
// the bus first, so the platform's echo reads as the studio's own), pinning in the service chat,
// and the bus's changes after a sequence number.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;
class ChatControl;

inline constexpr std::string_view owncast_no_token_send_text =
    "Add an access token from your Owncast admin (Integrations \u203a Access Tokens) to chat as "
    "your server";

// The text is trimmed; Twitch, Kick and the service take the reply (Twitch and Kick only its
// native id), YouTube and Owncast send plain messages, Rumble has no sending.
Result<void> send_chat_to_platform(ChatControl& control, std::string_view platform,
                                   std::string_view text, std::optional<ChatReplyTo> reply);

// Only the service chat pins; no message unpins.
Result<void> pin_service_chat_message(ChatControl& control, std::string_view platform,
                                      const std::optional<ChatEvent>& message);

// {"deltas": [...], "seq": n} with at most 500 changes, or {"reset": true} once the change log no
// longer reaches back to `after`.
json::Value chat_changes_reply(const ChatBus& bus, uint64_t after);

}  // namespace tandra::chat
