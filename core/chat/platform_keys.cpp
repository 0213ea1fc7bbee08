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

json::Value platform_key_value(ChatPlatform platform) {
    return json::Value(chat_platform_key(platform));
}

std::string_view chat_platform_display_name(ChatPlatform platform) {
    switch (platform) {
        case ChatPlatform::orbisk:
            return "Orbisk";
        case ChatPlatform::twitch:
            return "Twitch";
        case ChatPlatform::kick:
            return "Kick";
        case ChatPlatform::youtube:
            return "YouTube";
        case ChatPlatform::owncast:
            return "Owncast";
        case ChatPlatform::rumble:
            return "Rumble";
    }
    return "Orbisk";
}

RotationPhase rotation_phase(int64_t t_ms) {
    constexpr int64_t period = 5200;
    constexpr int64_t fade = 900;
    const int64_t t = t_ms < 0 ? 0 : t_ms;
    const int64_t n = t / period;
    const int64_t r = t % period;
    const auto smooth = [](float c) { return (3.0f - 2.0f * c) * c * c; };
    if (r < fade) {
        return {n, 1.0f - smooth(static_cast<float>(r) / static_cast<float>(fade))};
    }
    if (r >= 2 * fade) {
        return {n + 1, 1.0f};
    }
    return {n + 1, smooth(static_cast<float>(r - fade) / static_cast<float>(fade))};
}

}  // namespace tandra::chat
