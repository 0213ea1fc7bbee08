#pragma once
// The addresses of Twitch's services the Twitch client works against, and the readers of EventSub
// members that have a fallback when the preferred member is missing or empty.

#include <optional>
#include <string>

#include "json/value.h"

namespace tandra::chat {

struct TwitchEndpoints {
    std::string auth_base = "https://id.twitch.tv";  // identity (OAuth): "/oauth2/device" ...
    std::string api_base = "https://api.twitch.tv";  // Helix: "/helix/..."
    std::string eventsub_url = "wss://eventsub.wss.twitch.tv/ws";
};

// "/payload/subscription/type" when it is a text (even empty), else the metadata's
// "subscription_type" when a text, else empty.
std::string notification_subscription_type(const json::Value& message);
// The "reply" object's "parent_user_login", else "parent_user_name" (non-empty texts).
std::optional<std::string> reply_parent_name(const json::Value& reply);
// A shared-chat message's "source_broadcaster_user_name", else its login (non-empty texts).
std::optional<std::string> shared_source_channel(const json::Value& event);

}  // namespace tandra::chat
