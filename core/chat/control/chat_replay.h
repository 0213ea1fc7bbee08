#pragma once
// The chat replay: a text of JSON lines applied to the bus line by line, each line a service
// message or event, a feature, a connection state, an emote follow, an emote preview, a service
// emote load, a pin, a deletion or a finished chat event. What a line needs beyond the bus comes
// through `ReplayHooks`; a hook left empty makes its lines count as unusable.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

// The channel login the replay hands the service readers.
inline constexpr std::string_view sample_channel_login = "tandra-sample";

struct ReplayHooks {
    // A service live-stream message, and a chat-socket event: (channel, event name, data).
    std::function<std::optional<ChatEvent>(std::string_view, std::string_view, const json::Value&)>
        live_event;
    std::function<std::optional<ChatEvent>(std::string_view, std::string_view, const json::Value&)>
        chat_event;
    std::function<void(ChatPlatform, const std::string& channel, const std::string& id)>
        follow_emotes;
    // None when the preview was built, else why not.
    std::function<std::optional<std::string>(const json::Value&)> emote_preview;
    std::function<void()> load_service_emotes;
    std::function<void(std::string_view text)> prepare_service_emotes;
    std::function<std::vector<ChatPart>(ChatPlatform, std::string_view channel,
                                        std::string_view text)>
        parts_from_text;
};

// How many lines took effect. Lines are cut at "\n" (a "\r" before it belongs to it), trimmed;
// empty lines and lines that are not JSON are skipped.
uint64_t inject_chat_lines(ChatBus& bus, const ReplayHooks& hooks, std::string_view text);

}  // namespace tandra::chat
