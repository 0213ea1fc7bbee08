// The stream-info automation's Twitch, Kick, YouTube and Owncast operations over the chat
// control's open connections: Twitch's on the first connection, the others' on every one in the
// map's order. A connection whose platform client is missing answers that the platform isn't
// platform_open.

#include <utility>

#include "automation/stream_info/stream_info_platforms.h"
#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/clients/owncast_actions.h"
#include "chat/control/connection_actions.h"
#include "chat/control/links/control_links.h"
#include "chat/control/platform_chats.h"
#include "chat/kick/kick_client.h"
#include "chat/kick/kick_stream_info.h"
#include "chat/twitch_api/twitch_channel_info.h"
#include "chat/twitch_api/twitch_channel_requests.h"
#include "chat/youtube/youtube_chat.h"
#include "chat/youtube/youtube_stream_info.h"

namespace tandra::chat {
namespace {

template <typename T>
using LinkAnswer = std::expected<T, std::string>;

// The first Twitch connection's client given to `act`; none without a Twitch connection.
template <typename T, typename Act>
PlatformAnswer<T> on_first_twitch(const ControlSource& source, Act act) {
    std::shared_ptr<ChatControl> control = source();
    if (!control) {
        return std::nullopt;
    }
    return with_first_connection(*control, ChatPlatform::twitch,
                                 [&](const std::string&, PlatformConnection& connection) -> LinkAnswer<T> {
                                     std::shared_ptr<TwitchClient> client = connection.twitch_client();
                                     if (!client) {
                                         return std::unexpected(std::string("Twitch isn't connected"));
                                     }
                                     return act(*client);
                                 });
}

// `act` on every Kick connection's client, in the map's order.
template <typename T, typename Act>
std::vector<LinkAnswer<T>> on_every_kick(const ControlSource& source, Act act) {
    std::vector<LinkAnswer<T>> answers;
    if (std::shared_ptr<ChatControl> control = source()) {
        for (auto& [destination, connection] : control->connections(ChatPlatform::kick)) {
            std::shared_ptr<KickClient> client = connection->kick_client();
            answers.push_back(client ? act(*client) : LinkAnswer<T>(std::unexpected(std::string("Kick isn't connected"))));
        }
    }
    return answers;
}

// `act` on every YouTube connection's running chat, in the map's order.
template <typename T, typename Act>
std::vector<LinkAnswer<T>> on_every_youtube(const ControlSource& source, Act act) {
    std::vector<LinkAnswer<T>> answers;
    if (std::shared_ptr<ChatControl> control = source()) {
        for (auto& [destination, connection] : control->connections(ChatPlatform::youtube)) {
            std::shared_ptr<YouTubeChatHandle> chat = connection->youtube_chat();
            answers.push_back(chat && chat->client && chat->bus
                                  ? act(*chat)
                                  : LinkAnswer<T>(std::unexpected(std::string("YouTube isn't connected"))));
        }
    }
    return answers;
}

template <typename T>
AccountAnswers<T> account_answers(std::vector<LinkAnswer<T>> answers) {
    AccountAnswers<T> out;
    for (LinkAnswer<T>& answer : answers) {
        out.emplace_back(std::move(answer));
    }
    return out;
}

bool platform_open(const ControlSource& source, ChatPlatform platform) {
    std::shared_ptr<ChatControl> control = source();
    return control && control->has_connection(platform);
}

TwitchChannel stream_info_channel(TwitchChannelInfo info) {
    TwitchChannel channel{std::move(info.login), std::move(info.title), std::nullopt,
                          std::move(info.tags), info.live, info.viewers};
    if (info.category) {
        channel.category = tandra::TwitchChannelCategory{std::move(info.category->id),
                                                         std::move(info.category->name),
                                                         std::move(info.category->box_art)};
    }
    return channel;
}

YouTubeVideoInfo stream_info_video(YouTubeStreamInfo info) {
    return {std::move(info.video_id), std::move(info.title), std::move(info.description),
            std::move(info.categoryId), std::move(info.tags), info.live, info.viewers};
}

void fill_twitch(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.twitch_signed_in = [source] { return platform_open(source, ChatPlatform::twitch); };
    platforms.read_twitch_channel = [source] {
        return on_first_twitch<TwitchChannel>(source, [](TwitchClient& client) -> LinkAnswer<TwitchChannel> {
            auto info = fetch_twitch_channel_info(client);
            if (!info) {
                return std::unexpected(std::move(info.error()));
            }
            return stream_info_channel(std::move(*info));
        });
    };
    platforms.twitch_search_categories = [source](std::string_view query) {
        using Found = std::vector<tandra::TwitchChannelCategory>;
        return on_first_twitch<Found>(source, [&](TwitchClient& client) -> LinkAnswer<Found> {
            auto found = search_twitch_categories(client, std::string(query));
            if (!found) {
                return std::unexpected(std::move(found.error()));
            }
            Found out;
            for (TwitchCategory& category : *found) {
                out.push_back({std::move(category.id), std::move(category.name), std::move(category.art)});
            }
            return out;
        });
    };
    platforms.set_twitch = [source](const PlatformSetting<std::string>& setting) {
        return on_first_twitch<std::vector<std::string>>(source, [&](TwitchClient& client) {
            return update_twitch_channel(client, setting.title, setting.category, setting.tags);
        });
    };
}

void fill_kick(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.kick_signed_in = [source] { return platform_open(source, ChatPlatform::kick); };
    platforms.kick_channel_reports = [source] {
        return account_answers(on_every_kick<KickChannelInfo>(
            source, [](KickClient& client) { return read_kick_channel_info(client); }));
    };
    platforms.kick_search_categories = [source](std::string_view query) {
        return account_answers(on_every_kick<std::vector<KickCategory>>(
            source, [&](KickClient& client) { return search_kick_categories(client, query); }));
    };
    platforms.set_kick = [source](const PlatformSetting<uint64_t>& setting) {
        return on_every_kick<std::vector<std::string>>(source, [&](KickClient& client) {
            return update_kick_stream_info(client, setting.title, setting.category, setting.tags);
        });
    };
}

void fill_youtube(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.youtube_signed_in = [source] { return platform_open(source, ChatPlatform::youtube); };
    platforms.read_youtube_broadcasts = [source] {
        return account_answers(on_every_youtube<YouTubeVideoInfo>(
            source, [](YouTubeChatHandle& chat) -> LinkAnswer<YouTubeVideoInfo> {
                auto info = read_stream_info(*chat.client, *chat.bus);
                if (!info) {
                    return std::unexpected(std::move(info.error()));
                }
                return stream_info_video(std::move(*info));
            }));
    };
    platforms.youtube_list_categories = [source](std::string_view region) {
        using Listed = std::vector<YouTubeCategory>;
        return account_answers(on_every_youtube<Listed>(source, [&](YouTubeChatHandle& chat) -> LinkAnswer<Listed> {
            auto listed = video_categories(*chat.client, region);
            if (!listed) {
                return std::unexpected(std::move(listed.error()));
            }
            Listed out;
            for (VideoCategory& category : *listed) {
                out.push_back({std::move(category.id), std::move(category.title)});
            }
            return out;
        }));
    };
    platforms.set_youtube = [source](const PlatformSetting<std::string>& setting) {
        return on_every_youtube<std::vector<std::string>>(source, [&](YouTubeChatHandle& chat) {
            return update_stream_info(*chat.client, setting.title, std::nullopt, setting.category,
                                      setting.tags);
        });
    };
}

void fill_owncast(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.owncast_can_set_title = [source] {
        std::shared_ptr<ChatControl> control = source();
        return control && owncast_can_post(*control);
    };
    platforms.set_owncast_title = [source](std::string_view title) {
        std::vector<std::optional<std::string>> errors;
        if (std::shared_ptr<ChatControl> control = source()) {
            for (auto& [destination, outcome] : owncast_set_title(*control, title)) {
                errors.push_back(outcome ? std::nullopt : std::optional<std::string>(outcome.error().message));
            }
        }
        return errors;
    };
}

}  // namespace

void fill_stream_info_platforms(StreamInfoPlatforms& platforms, const ControlLinks& links) {
    fill_twitch(platforms, links.control);
    fill_kick(platforms, links.control);
    fill_youtube(platforms, links.control);
    fill_owncast(platforms, links.control);
}

}  // namespace tandra::chat
