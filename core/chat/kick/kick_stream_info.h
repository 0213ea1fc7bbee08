#pragma once
// The signed-in user's own Kick channel: its title, category, tags, live state and viewers (the
// live count kept on the chat bus), the category search, the channel's own emotes, and changing
// the stream title, category and tags with a notice for every tag left out.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/stream_info_records.h"
#include "chat/kick/kick_client.h"
#include "chat/lists/kick_records.h"

namespace tandra::chat {

class ChatBus;

std::expected<KickChannelInfo, std::string> read_kick_channel_info(KickClient& client);

struct KickLiveState {
    bool live = false;
    uint64_t viewers = 0;  // meaningful when live
};
// A failed read counts as offline; either way the bus's Kick count follows.
KickLiveState refresh_kick_live_state(KickClient& client, ChatBus& bus);

// Nothing is asked for a blank query.
std::expected<std::vector<KickCategory>, std::string> search_kick_categories(
    KickClient& client, std::string_view query);

// The emote groups Kick's web site lists for a channel.
std::expected<std::vector<KickEmoteGroup>, std::string> fetch_kick_channel_emotes(
    const std::string& web_base, const ApiRoad& road, std::string_view slug);
std::expected<std::vector<KickEmoteGroup>, std::string> fetch_own_kick_channel_emotes(
    KickClient& client, const std::string& web_base, const ApiRoad& road);

inline constexpr size_t kick_tag_max_count = 10;

struct KickTags {
    std::vector<std::string> tags;     // to send, at most 10
    std::vector<std::string> notices;  // for the tags left out
};
// Trimmed, blank ones and repeats (ASCII case ignored) dropped, the first ten kept.
KickTags normalize_kick_tags(const std::vector<std::string>& given);

json::Value kick_stream_info_body(const std::optional<std::string>& title,
                                  const std::optional<uint64_t>& category_id,
                                  const std::optional<std::vector<std::string>>& tags);

// The tag notices, or why nothing was changed.
std::expected<std::vector<std::string>, std::string> update_kick_stream_info(
    KickClient& client, const std::optional<std::string>& title,
    const std::optional<uint64_t>& category_id,
    const std::optional<std::vector<std::string>>& tags);
std::expected<void, std::string> set_kick_category(KickClient& client, uint64_t category_id);

}  // namespace tandra::chat
