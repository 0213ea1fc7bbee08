#pragma once
// The chat dock's tools request: how a message with emotes reads on each target platform
// ("copies"), where each emote shows ("reach"), and the emote services switched per platform
// ("settings").

#include <functional>

#include "answers/emote_answers.h"
#include "answers/replies/chat_platform.h"
#include "chat/text/message_copies.h"
#include "json/value.h"

namespace tandra::chat {

struct ChatToolsHooks {
    CopyEmoteNames names;
    std::function<void(ChatPlatform, EmoteService, bool enabled)> set_service_enabled;
};

// Always an object: the op's answer, or {"error": "unknown op " + op}.
json::Value chat_tools_request(const json::Value& request, const ChatToolsHooks& hooks);

}  // namespace tandra::chat
