#pragma once
// Live Twitch channels to raid: one channel by id or login, the candidates of a search (or, with
// no search text, the live channels of the signed-in channel's own category), and the channels
// whose logins match a streamer's name. The signed-in channel itself is never offered. Requests
// that only add pictures or viewer counts never fail a look-up; they are batched, one per list.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/raid_records.h"
#include "chat/twitch_api/twitch_client.h"
#include "json/value.h"

namespace tandra::chat {

// One element of a streams, channel-search or users answer; none without an id and a login.
std::optional<RaidTarget> read_twitch_channel_card(const json::Value& element);

std::expected<std::optional<RaidTarget>, std::string> find_live_twitch_channel(
    TwitchClient& client, const std::string& channel_id, const std::string& login);

std::expected<std::vector<RaidTarget>, std::string> list_twitch_raid_targets(
    TwitchClient& client, const std::string& search);

// What the name matching made of a streamer's names: the logins they likely have, most likely
// first (at most 100), and the search form of the name.
struct RaidNameForms {
    std::vector<std::string> candidates;
    std::string search_form;
};

std::expected<std::vector<RaidTarget>, std::string> find_twitch_raid_targets_by_name(
    TwitchClient& client, const RaidNameForms& names);

}  // namespace tandra::chat
