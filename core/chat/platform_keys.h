#pragma once
// How the chat bus keys its per-platform tables: the platform's plain key ("twitch"), and its
// JSON text, the key between two double quote marks, which the connection, channel and pinned
// tables use.

#include <string>
#include <string_view>

#include "answers/replies/chat_platform.h"

namespace tandra::chat {

std::string_view chat_platform_key(ChatPlatform platform);
std::string platform_map_key(ChatPlatform platform);

}  // namespace tandra::chat
