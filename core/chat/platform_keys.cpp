#include "chat/platform_keys.h"

namespace tandra::chat {

std::string_view chat_platform_key(ChatPlatform platform) {
    switch (platform) {
        case ChatPlatform::orbisk:
            return "orbisk";
        case ChatPlatform::twitch:
            return "twitch";
        case ChatPlatform::kick:
            return "kick";
        case ChatPlatform::youtube:
            return "youtube";
        case ChatPlatform::owncast:
            return "owncast";
        case ChatPlatform::rumble:
            return "rumble";
    }
    return "orbisk";
}

std::string platform_map_key(ChatPlatform platform) {
    return "\"" + std::string(chat_platform_key(platform)) + "\"";
}

}  // namespace tandra::chat
