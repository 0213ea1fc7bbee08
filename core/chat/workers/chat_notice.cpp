#include "chat/workers/chat_notice.h"

#include <chrono>
#include <utility>

#include "chat/chat_bus.h"

namespace tandra::chat {

ChatEvent system_notice(ChatPlatform platform, std::string channel, std::string text) {
    ChatEvent event;
    event.platform = platform;
    event.channel = std::move(channel);
    event.kind = ChatEventKind::system;
    event.parts.push_back(chat_parts::Text{text});
    event.text = std::move(text);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    event.ts = now > 0 ? now : 0;
    return event;
}

void publish_notice(ChatBus& bus, ChatPlatform platform, std::string channel, std::string text) {
    bus.publish_chat_event(system_notice(platform, std::move(channel), std::move(text)));
}

std::string could_not_text(std::string_view platform_name, std::string_view action,
                           std::string_view why) {
    std::string text(platform_name);
    text += ": couldn't ";
    text += action;
    text += ". ";
    text += why;
    return text;
}

}  // namespace tandra::chat
