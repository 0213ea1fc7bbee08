// The stream-info automation's Twitch, Kick, YouTube and Owncast operations over the chat
// control's open connections, as the platform actions give them.

#include <utility>

#include "automation/stream_info/stream_info_platforms.h"
#include "chat/control/chat_control.h"
#include "chat/control/clients/owncast_actions.h"
#include "chat/control/links/control_links.h"
#include "chat/control/platform_actions.h"
#include "chat/control/platform_chats.h"

namespace tandra::chat {
namespace {

// The control's answer, or `none` while no control is attached.
template <typename Answer, typename Ask>
Answer with_attached_control(const ControlSource& source, Answer none, Ask ask) {
    std::shared_ptr<ChatControl> control = source();
    return control ? ask(*control) : std::move(none);
}

// The answers of every connection, the destination ids left out.
template <typename T, typename Each, typename Convert>
std::vector<PlatformOutcome<T>> outcomes_without_ids(Each each, Convert convert) {
    std::vector<PlatformOutcome<T>> out;
    for (auto& [destination, outcome] : each) {
        if (outcome) {
            out.emplace_back(convert(std::move(*outcome)));
        } else {
            out.emplace_back(std::unexpected(std::move(outcome.error())));
        }
    }
    return out;
}

template <typename T>
AccountAnswers<T> account_answers(std::vector<PlatformOutcome<T>> answers) {
    AccountAnswers<T> out;
    for (PlatformOutcome<T>& answer : answers) {
        out.emplace_back(std::move(answer));
    }
    return out;
}

template <typename T>
T as_received(T value) {
    return value;
}

TwitchChannel stream_info_channel(TwitchChannelInfo info) {
    TwitchChannel channel{
        std::move(info.login), std::move(info.title), std::nullopt, std::move(info.tags), info.live,
        info.viewers};
    if (info.category) {
        channel.category = tandra::TwitchChannelCategory{std::move(info.category->id),
                                                         std::move(info.category->name),
                                                         std::move(info.category->box_art)};
    }
    return channel;
}

std::vector<tandra::TwitchChannelCategory> stream_info_categories(
    std::vector<TwitchCategory> found) {
    std::vector<tandra::TwitchChannelCategory> out;
    for (TwitchCategory& category : found) {
        out.push_back({std::move(category.id), std::move(category.name), std::move(category.art)});
    }
    return out;
}

YouTubeVideoInfo stream_info_video(YouTubeStreamInfo info) {
    return {std::move(info.video_id),
            std::move(info.title),
            std::move(info.description),
            std::move(info.categoryId),
            std::move(info.tags),
            info.live,
            info.viewers};
}

std::vector<YouTubeCategory> stream_info_youtube_categories(std::vector<VideoCategory> listed) {
    std::vector<YouTubeCategory> out;
    for (VideoCategory& category : listed) {
        out.push_back({std::move(category.id), std::move(category.title)});
    }
    return out;
}

// Twitch's answer of the first connection converted; none without a connection.
template <typename T, typename Outcome, typename Convert>
PlatformAnswer<T> first_twitch_answer(std::optional<Outcome> outcome, Convert convert) {
    if (!outcome) {
        return std::nullopt;
    }
    if (!*outcome) {
        return std::expected<T, std::string>(std::unexpected(std::move(outcome->error())));
    }
    return std::expected<T, std::string>(convert(std::move(**outcome)));
}

void fill_twitch_links(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.twitch_signed_in = [source] {
        return with_attached_control(
            source, false, [](ChatControl& control) { return twitch_connected(control); });
    };
    platforms.read_twitch_channel = [source] {
        return with_attached_control(source, PlatformAnswer<TwitchChannel>(),
                                     [](ChatControl& control) {
                                         return first_twitch_answer<TwitchChannel>(
                                             twitch_read_channel(control), stream_info_channel);
                                     });
    };
    platforms.twitch_search_categories = [source](std::string_view query) {
        using Found = std::vector<tandra::TwitchChannelCategory>;
        return with_attached_control(source, PlatformAnswer<Found>(), [&](ChatControl& control) {
            return first_twitch_answer<Found>(twitch_search_categories(control, query),
                                              stream_info_categories);
        });
    };
    platforms.set_twitch = [source](const PlatformSetting<std::string>& setting) {
        return with_attached_control(source, std::optional<SetAnswer>(), [&](ChatControl& control) {
            return twitch_update_stream_info(control, setting.title, setting.category,
                                             setting.tags);
        });
    };
}

void fill_kick_links(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.kick_signed_in = [source] {
        return with_attached_control(source, false, [](ChatControl& control) {
            return platform_connected(control, ChatPlatform::kick);
        });
    };
    platforms.kick_channel_reports = [source] {
        return with_attached_control(
            source, AccountAnswers<KickChannelInfo>(), [](ChatControl& control) {
                return account_answers(outcomes_without_ids<KickChannelInfo>(
                    kick_channel_info_each(control), as_received<KickChannelInfo>));
            });
    };
    platforms.kick_search_categories = [source](std::string_view query) {
        using Found = std::vector<KickCategory>;
        return with_attached_control(source, AccountAnswers<Found>(), [&](ChatControl& control) {
            return account_answers(outcomes_without_ids<Found>(
                kick_search_categories_each(control, query), as_received<Found>));
        });
    };
    platforms.set_kick = [source](const PlatformSetting<uint64_t>& setting) {
        using Notes = std::vector<std::string>;
        return with_attached_control(source, std::vector<SetAnswer>(), [&](ChatControl& control) {
            return outcomes_without_ids<Notes>(
                kick_update_stream_info_each(control, setting.title, setting.category,
                                             setting.tags),
                as_received<Notes>);
        });
    };
}

void fill_youtube_links(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.youtube_signed_in = [source] {
        return with_attached_control(
            source, false, [](ChatControl& control) { return youtube_connected(control); });
    };
    platforms.read_youtube_broadcasts = [source] {
        return with_attached_control(
            source, AccountAnswers<YouTubeVideoInfo>(), [](ChatControl& control) {
                return account_answers(outcomes_without_ids<YouTubeVideoInfo>(
                    youtube_read_stream_info(control), stream_info_video));
            });
    };
    platforms.youtube_list_categories = [source](std::string_view region) {
        using Listed = std::vector<YouTubeCategory>;
        return with_attached_control(source, AccountAnswers<Listed>(), [&](ChatControl& control) {
            return account_answers(outcomes_without_ids<Listed>(youtube_categories(control, region),
                                                                stream_info_youtube_categories));
        });
    };
    platforms.set_youtube = [source](const PlatformSetting<std::string>& setting) {
        using Notes = std::vector<std::string>;
        return with_attached_control(source, std::vector<SetAnswer>(), [&](ChatControl& control) {
            return outcomes_without_ids<Notes>(
                youtube_update_stream_info(control, setting.title, setting.category, setting.tags),
                as_received<Notes>);
        });
    };
}

void fill_owncast_links(StreamInfoPlatforms& platforms, const ControlSource& source) {
    platforms.owncast_can_set_title = [source] {
        return with_attached_control(
            source, false, [](ChatControl& control) { return owncast_can_post(control); });
    };
    platforms.set_owncast_title = [source](std::string_view title) {
        using Errors = std::vector<std::optional<std::string>>;
        return with_attached_control(source, Errors(), [&](ChatControl& control) {
            Errors errors;
            for (auto& [destination, outcome] : owncast_set_title(control, title)) {
                errors.push_back(outcome ? std::nullopt
                                         : std::optional<std::string>(outcome.error().message));
            }
            return errors;
        });
    };
}

}  // namespace

void fill_stream_info_platforms(StreamInfoPlatforms& platforms, const ControlLinks& links) {
    fill_twitch_links(platforms, links.control);
    fill_kick_links(platforms, links.control);
    fill_youtube_links(platforms, links.control);
    fill_owncast_links(platforms, links.control);
}

}  // namespace tandra::chat
