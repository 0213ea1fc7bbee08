#pragma once
// The first Owncast server's custom emoji as (code, picture address) pairs, for the emote picker
// and the emote collections (kept apart from the Owncast request records, whose emoji record
// shares its name with the chat lists' one).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra::chat {

class ChatControl;

// None without an open Owncast connection.
std::optional<Result<std::vector<std::pair<std::string, std::string>>>> owncast_emoji_list(
    const ChatControl& control);

}  // namespace tandra::chat
