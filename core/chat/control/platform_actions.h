#pragma once
// The platform requests the stream-info automation makes through the open chat connections:
// Twitch's on the first connection, YouTube's and Kick's on every one in the map's order, each
// with the client the connection lends; and the viewer totals and connection tests of each
// platform. Requests run on copies of the connections after the platform's lock is let go (see
// connection_actions.h); a connection that lends no client answers that the platform isn't
// connected.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/category_answers.h"
#include "answers/replies/stream_info_records.h"
#include "chat/control/connection_actions.h"
#include "chat/kick/kick_client.h"
#include "chat/twitch_api/twitch_channel_info.h"
#include "chat/youtube/youtube_chat.h"
#include "chat/youtube/youtube_stream_info.h"

namespace tandra::chat {

template <typename T>
using PlatformOutcome = std::expected<T, std::string>;
template <typename T>
using EachOutcome = std::vector<std::pair<std::string, PlatformOutcome<T>>>;

inline constexpr std::string_view twitch_not_connected = "Twitch isn't connected";
inline constexpr std::string_view kick_not_connected = "Kick isn't connected";
inline constexpr std::string_view youtube_not_connected = "YouTube isn't connected";

// `act(destination, client)` on the first Twitch connection; none without one.
template <typename Act>
auto with_first_twitch(const ChatControl& control, Act act)
    -> std::optional<decltype(act(std::declval<const std::string&>(),
                                  std::declval<TwitchClient&>()))> {
    using Answer = decltype(act(std::declval<const std::string&>(), std::declval<TwitchClient&>()));
    return with_first_connection(
        control, ChatPlatform::twitch,
        [&](const std::string& destination, PlatformConnection& connection) -> Answer {
            std::shared_ptr<TwitchClient> client = connection.twitch_client();
            if (!client) {
                return std::unexpected(std::string(twitch_not_connected));
            }
            return act(destination, *client);
        });
}

// `act(destination, client)` on every Kick connection.
template <typename T, typename Act>
EachOutcome<T> kick_run_each(const ChatControl& control, Act act) {
    return for_each_connection(
        control, ChatPlatform::kick,
        [&](const std::string& destination, PlatformConnection& connection) -> PlatformOutcome<T> {
            std::shared_ptr<KickClient> client = connection.kick_client();
            if (!client) {
                return std::unexpected(std::string(kick_not_connected));
            }
            return act(destination, *client);
        });
}

// `act(destination, chat)` on every YouTube connection's running chat.
template <typename T, typename Act>
EachOutcome<T> for_each_youtube(const ChatControl& control, Act act) {
    return for_each_connection(
        control, ChatPlatform::youtube,
        [&](const std::string& destination, PlatformConnection& connection) -> PlatformOutcome<T> {
            std::shared_ptr<YouTubeChatHandle> chat = connection.youtube_chat();
            if (!chat || !chat->client || !chat->bus) {
                return std::unexpected(std::string(youtube_not_connected));
            }
            return act(destination, *chat);
        });
}

std::optional<PlatformOutcome<TwitchChannelInfo>> twitch_read_channel(const ChatControl& control);
std::optional<PlatformOutcome<std::vector<TwitchCategory>>> twitch_search_categories(
    const ChatControl& control, std::string_view query);
// The notes on tags left out, or why nothing changed.
std::optional<PlatformOutcome<std::vector<std::string>>> twitch_update_stream_info(
    const ChatControl& control, const std::optional<std::string>& title,
    const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags);

EachOutcome<KickChannelInfo> kick_channel_info_each(const ChatControl& control);
EachOutcome<std::vector<KickCategory>> kick_search_categories_each(const ChatControl& control,
                                                                   std::string_view query);
EachOutcome<std::vector<std::string>> kick_update_stream_info_each(
    const ChatControl& control, const std::optional<std::string>& title,
    const std::optional<uint64_t>& category_id,
    const std::optional<std::vector<std::string>>& tags);

// The stream info of the broadcast each connection follows (its live one, else its upcoming one).
EachOutcome<YouTubeStreamInfo> youtube_read_stream_info(const ChatControl& control);
// The stream info of the broadcast each connection's chat follows now; none where it follows none.
EachOutcome<std::optional<YouTubeStreamInfo>> youtube_read_broadcast_info(const ChatControl& control);
EachOutcome<std::vector<std::string>> youtube_update_stream_info(
    const ChatControl& control, const std::optional<std::string>& title,
    const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags);
EachOutcome<std::vector<VideoCategory>> youtube_categories(const ChatControl& control,
                                                           std::string_view region);

// The sums of the live counts the platform's connections give (each keeps the bus's figure).
std::optional<uint64_t> kick_viewer_total(const ChatControl& control);
std::optional<uint64_t> twitch_viewer_total(const ChatControl& control);
std::optional<uint64_t> youtube_viewer_total(const ChatControl& control);
std::optional<uint64_t> owncast_viewer_total(const ChatControl& control);
bool twitch_connected(const ChatControl& control);
// Clears the chat of the first Twitch connection; false without one that can.
bool clear_first_twitch_chat(const ChatControl& control);
bool youtube_connected(const ChatControl& control);

// The service chat's command sender for the raid code: taken under the "orbisk" lock, it keeps
// working after the lock is let go and may outlive the connection (its commands then fail);
// none while the service chat is not connected.
std::shared_ptr<ServiceChat> service_chat_sender(const ChatControl& control);

}  // namespace tandra::chat
