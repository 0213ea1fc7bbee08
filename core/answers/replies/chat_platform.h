#pragma once
// The chat platforms, written as their keys.

#include <concepts>
#include <cstdint>

#include "json/record_describe.h"

namespace tandra {

enum class ChatPlatform : uint8_t { orbisk, twitch, kick, youtube, owncast, rumble };

template <std::same_as<ChatPlatform> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("ChatPlatform", "orbisk", "twitch", "kick", "youtube", "owncast",
                                 "rumble");
}

}  // namespace tandra
