#pragma once
// A channel owner's avatar and accent colour as the Orbisk service shows them, for the emote
// picker: first from the channel's own emote collection, then from the service's user record.
// One blocking operation without state; every failure only leaves a field out.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "chat/workers/api_call.h"
#include "chat/workers/stoppable_wait.h"
#include "json/value.h"

namespace tandra::chat {

struct ChannelLook {
    std::optional<std::string> avatar_url;  // always https
    std::optional<std::string> accent_color;
    friend bool operator==(const ChannelLook&, const ChannelLook&) = default;
};

// The channel name kept to its ASCII letters, digits, "-" and "_".
std::string channel_slug(std::string_view channel);

// A GET tried three times, 400 ms and then 800 ms apart, until a JSON body (8 MiB at most) of an
// answer under 400 comes.
std::optional<json::Value> get_json_with_retries(const std::string& address, const ApiRoad& road,
                                                 const WorkerPause& pause);

// None when neither an avatar nor a colour was found, or the name has no slug.
std::optional<ChannelLook> fetch_orbisk_channel_look(
    std::string_view base, std::string_view channel, const ApiRoad& road = {},
    const WorkerPause& pause = sleeping_pause(std::chrono::milliseconds(20)));

}  // namespace tandra::chat
