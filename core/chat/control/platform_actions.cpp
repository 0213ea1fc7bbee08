#include "chat/control/platform_actions.h"

#include "chat/control/platform_chats.h"
#include "chat/kick/kick_stream_info.h"
#include "chat/twitch_api/twitch_channel_requests.h"

namespace tandra::chat {

std::optional<PlatformOutcome<TwitchChannelInfo>> twitch_read_channel(const ChatControl& control) {
    return with_first_twitch(control, [](const std::string&, TwitchClient& client) {
        return fetch_twitch_channel_info(client);
    });
}

std::optional<PlatformOutcome<std::vector<TwitchCategory>>> twitch_search_categories(
    const ChatControl& control, std::string_view query) {
    return with_first_twitch(control, [&](const std::string&, TwitchClient& client) {
        return search_twitch_categories(client, std::string(query));
    });
}

std::optional<PlatformOutcome<std::vector<std::string>>> twitch_update_stream_info(
    const ChatControl& control, const std::optional<std::string>& title,
    const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags) {
    return with_first_twitch(control, [&](const std::string&, TwitchClient& client) {
        return update_twitch_channel(client, title, category_id, tags);
    });
}

EachOutcome<KickChannelInfo> kick_channel_info_each(const ChatControl& control) {
    return kick_run_each<KickChannelInfo>(control, [](const std::string&, KickClient& client) {
        return read_kick_channel_info(client);
    });
}

EachOutcome<std::vector<KickCategory>> kick_search_categories_each(const ChatControl& control,
                                                                   std::string_view query) {
    return kick_run_each<std::vector<KickCategory>>(
        control, [&](const std::string&, KickClient& client) {
            return search_kick_categories(client, query);
        });
}

EachOutcome<std::vector<std::string>> kick_update_stream_info_each(
    const ChatControl& control, const std::optional<std::string>& title,
    const std::optional<uint64_t>& category_id,
    const std::optional<std::vector<std::string>>& tags) {
    return kick_run_each<std::vector<std::string>>(
        control, [&](const std::string&, KickClient& client) {
            return update_kick_stream_info(client, title, category_id, tags);
        });
}

EachOutcome<YouTubeStreamInfo> youtube_read_stream_info(const ChatControl& control) {
    return for_each_youtube<YouTubeStreamInfo>(control,
                                               [](const std::string&, YouTubeChatHandle& chat) {
                                                   return read_stream_info(*chat.client, *chat.bus);
                                               });
}

EachOutcome<std::optional<YouTubeStreamInfo>> youtube_read_broadcast_info(
    const ChatControl& control) {
    return for_each_youtube<std::optional<YouTubeStreamInfo>>(
        control, [](const std::string&, YouTubeChatHandle& chat) {
            return read_followed_stream_info(*chat.client, *chat.bus);
        });
}

EachOutcome<std::vector<std::string>> youtube_update_stream_info(
    const ChatControl& control, const std::optional<std::string>& title,
    const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags) {
    return for_each_youtube<std::vector<std::string>>(
        control, [&](const std::string&, YouTubeChatHandle& chat) {
            return update_stream_info(*chat.client, title, std::nullopt, category_id, tags);
        });
}

EachOutcome<std::vector<VideoCategory>> youtube_categories(const ChatControl& control,
                                                           std::string_view region) {
    return for_each_youtube<std::vector<VideoCategory>>(
        control, [&](const std::string&, YouTubeChatHandle& chat) {
            return video_categories(*chat.client, region);
        });
}

std::optional<uint64_t> kick_viewer_total(const ChatControl& control) {
    return viewer_total(control, ChatPlatform::kick);
}
std::optional<uint64_t> twitch_viewer_total(const ChatControl& control) {
    return viewer_total(control, ChatPlatform::twitch);
}
std::optional<uint64_t> youtube_viewer_total(const ChatControl& control) {
    return viewer_total(control, ChatPlatform::youtube);
}
std::optional<uint64_t> owncast_viewer_total(const ChatControl& control) {
    return viewer_total(control, ChatPlatform::owncast);
}
bool twitch_connected(const ChatControl& control) {
    return platform_connected(control, ChatPlatform::twitch);
}
bool clear_first_twitch_chat(const ChatControl& control) {
    return with_first_connection(control, ChatPlatform::twitch,
                                 [](const std::string&, PlatformConnection& connection) {
                                     return connection.clear_chat();
                                 })
        .value_or(false);
}

bool youtube_connected(const ChatControl& control) {
    return platform_connected(control, ChatPlatform::youtube);
}

std::shared_ptr<ServiceChat> service_chat_sender(const ChatControl& control) {
    return control.service_chat();
}

}  // namespace tandra::chat
