#pragma once
// Kick's chat texts carry emotes as "[emote:<digits>:<name>]" tokens; these become emote parts
// and the plain text shows each emote by its name.

#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_part.h"

namespace tandra::chat {

inline constexpr std::string_view kick_emote_host = "https://files.kick.com";

struct KickMessageText {
    std::vector<ChatPart> parts;  // in text order
    std::string plain;            // every token replaced by the emote's name
};

// A malformed token stays text, joined to the text around it.
KickMessageText read_kick_message_text(std::string_view text);

chat_parts::Emote kick_emote_part(std::string name, std::string_view id);

}  // namespace tandra::chat
