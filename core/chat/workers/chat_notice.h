#pragma once
// The system notices the chat workers put into a platform's chat: what could not be sent or done
// and why, shown in the chat dock, the overlay and remote clients like any other chat line.

#include <string>
#include <string_view>

#include "answers/replies/chat_platform.h"
#include "chat/records/chat_event.h"

namespace tandra::chat {

class ChatBus;

// A system event of the platform whose one text part is `text`, time now (0 before 1970).
ChatEvent system_notice(ChatPlatform platform, std::string channel, std::string text);

// Publishes `system_notice(platform, channel, text)` on the bus.
void publish_notice(ChatBus& bus, ChatPlatform platform, std::string channel, std::string text);

// "<platform>: couldn't <action>. <why>", the wording of failed sends and moderation
// ("Twitch: couldn't ban them. ...").
std::string could_not_text(std::string_view platform_name, std::string_view action,
                           std::string_view why);

}  // namespace tandra::chat
