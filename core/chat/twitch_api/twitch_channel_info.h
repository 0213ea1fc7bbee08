#pragma once
// What Twitch knows of the signed-in broadcaster's channel (title, category, tags, live state and
// viewers), the viewer count kept on the chat bus, and the channel record of a Helix stream
// object or channel search result.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "chat/twitch_api/twitch_client.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

struct TwitchChannelCategory {
    std::string id;
    std::string name;
    std::string box_art;  // not read here: always empty
    friend bool operator==(const TwitchChannelCategory&, const TwitchChannelCategory&) = default;
};

struct TwitchChannelInfo {
    std::string login;
    std::string title;
    std::optional<TwitchChannelCategory> category;
    std::vector<std::string> tags;
    bool live = false;
    uint64_t viewers = 0;
    friend bool operator==(const TwitchChannelInfo&, const TwitchChannelInfo&) = default;
};

std::expected<TwitchChannelInfo, std::string> fetch_twitch_channel_info(TwitchClient& client);

// The live viewer count, also stored on the bus (none clears it there); failures give none.
std::optional<uint64_t> refresh_twitch_viewer_count(TwitchClient& client, ChatBus& bus);

struct TwitchChannelEntry {
    std::string id;
    std::string login;
    std::string display_name;
    std::string thumbnail_url;  // a channel search result's picture only
    std::string game_name;
    std::string title;
    std::vector<std::string> tags;  // not read here: always empty
    uint64_t viewer_count = 0;
    friend bool operator==(const TwitchChannelEntry&, const TwitchChannelEntry&) = default;
};

// None without an id or a login.
std::optional<TwitchChannelEntry> read_twitch_channel_entry(const json::Value& value);

}  // namespace tandra::chat
