#pragma once
// One chat record of the Orbisk service ("newMessage", "botResponse", "eventMessage",
// "systemMessage") as a chat event: a message, a bot or system line, an announcement, a card
// (clips, stickers, sounds, results and cards the service invents) or a zarns reward. The
// celebrations its stream events already report, and raid announcements, give nothing.

#include <optional>
#include <string_view>

#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr std::string_view orbisk_default_accent = "#F5C451";

// Unknown colon-form emote codes of the text are asked of the service first (3 s at most).
std::optional<ChatEvent> orbisk_message_to_chat_event(
    std::string_view channel, std::string_view name, const json::Value& payload,
    OrbiskEmoteCatalog& catalog = orbisk_emote_catalog());

}  // namespace tandra::chat
