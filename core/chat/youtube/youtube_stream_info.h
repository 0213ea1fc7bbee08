#pragma once
// The stream information of a YouTube broadcast (the snippet of its video: title, description,
// category, tags): which broadcast is meant, reading and writing the snippet within YouTube's
// limits without losing the members the studio does not edit, the categories of a region, the
// live viewer count at a bounded rate, and the signed-in channel's title.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/youtube/youtube_client.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

// A broadcast object with a non-empty "id" (other than `excluded`) and a "snippet".
std::optional<BroadcastRef> read_broadcast_item(const json::Value& item,
                                                const std::optional<std::string>& excluded = {});

std::expected<std::optional<BroadcastRef>, YouTubeError> find_broadcast(
    YouTubeClient& client, std::string_view status, const std::optional<std::string>& excluded = {});

struct ChosenBroadcast {
    std::string id;
    bool live = false;
};
std::expected<ChosenBroadcast, std::string> current_broadcast(YouTubeClient& client);

std::expected<json::Value, std::string> video_snippet(YouTubeClient& client, const std::string& id);

struct YouTubeStreamInfo {
    std::optional<uint64_t> viewers;
    std::string video_id;
    std::string title;
    std::string description;
    std::string categoryId;
    std::vector<std::string> tags;
    bool live = false;
};
std::expected<YouTubeStreamInfo, std::string> read_stream_info(YouTubeClient& client, ChatBus& bus);
// The stream info of the broadcast the chat follows now; none, with no request made, while it
// follows none (it looks for no live or upcoming one).
std::expected<std::optional<YouTubeStreamInfo>, std::string> read_followed_stream_info(
    YouTubeClient& client, ChatBus& bus);

struct CleanedTags {
    std::vector<std::string> kept;
    std::vector<std::string> notes;
};
CleanedTags clean_tags(const std::vector<std::string>& tags);

json::Value merge_snippet(const json::Value& present, const std::optional<std::string>& title,
                          const std::optional<std::string>& description,
                          const std::optional<std::string>& category_id,
                          const std::optional<std::vector<std::string>>& kept_tags);

// The notes on tags left out.
std::expected<std::vector<std::string>, std::string> update_stream_info(
    YouTubeClient& client, const std::optional<std::string>& title,
    const std::optional<std::string>& description, const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags);

// Writes only when title, category or tags change; the quota units are given in every case.
std::pair<std::expected<std::vector<std::string>, std::string>, uint32_t>
apply_stream_info_to_video(YouTubeClient& client, const std::string& video_id,
                           const std::optional<std::string>& title,
                           const std::optional<std::string>& category_id,
                           const std::optional<std::vector<std::string>>& tags);

std::expected<std::vector<VideoCategory>, std::string> video_categories(YouTubeClient& client,
                                                                        std::string_view region);

// At most one request per viewer interval; the count is also put on the bus.
std::optional<uint64_t> refresh_viewer_count(YouTubeClient& client, ChatBus& bus);

enum class ChannelTitleFailure : uint8_t { SignedOut, Failed };
std::expected<std::optional<std::string>, ChannelTitleFailure> own_channel_title(
    YouTubeClient& client);
// Right after sign-in, before a client exists; any failure is none.
std::optional<std::string> channel_title_for_token(const YouTubeEndpoints& endpoints,
                                                   const std::string& access_token);

}  // namespace tandra::chat
