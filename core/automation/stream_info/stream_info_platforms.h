#pragma once
// How the stream-info code reaches the platforms: one operation per thing it asks of a
// platform (read what it shows, set it, search its categories, whether it is signed in). The
// process fills in the clients it has; an operation left empty counts as a platform nobody is
// signed in to. Every operation blocks its caller for the platform's round trip and must end
// within the client's own deadline.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/parsed/stream_info.h"
#include "answers/replies/stream_info_records.h"
#include "automation/stream_info/stream_info_file.h"
#include "json/value.h"

namespace tandra {

struct TwitchChannelCategory {
    std::string id;
    std::string name;
    std::string box_art;
};
struct TwitchChannel {
    std::string login;
    std::string title;
    std::optional<TwitchChannelCategory> category;
    std::vector<std::string> tags;
    bool live = false;
    uint64_t viewers = 0;
};

// None: nobody is signed in; else the platform's answer or its error text.
template <typename T>
using PlatformAnswer = std::optional<std::expected<T, std::string>>;
// One answer per signed-in account, in the account table's order (empty: nobody signed in).
template <typename T>
using AccountAnswers = std::vector<PlatformAnswer<T>>;

// What a platform is asked to show; absent parts are left as they are. Its answer is the
// client's notes, or its refusal text.
template <typename CategoryId>
struct PlatformSetting {
    std::string title;
    std::optional<CategoryId> category;
    std::optional<std::vector<std::string>> tags;
};
using SetAnswer = std::expected<std::vector<std::string>, std::string>;

struct StreamInfoPlatforms {
    // The Orbisk service: none until its client is set up, else whether someone is signed in.
    std::function<std::optional<bool>()> orbisk_signed_in;
    // A GET of a service path read as JSON, or the error text shown to the user.
    std::function<std::expected<json::Value, std::string>(std::string_view path)> orbisk_get;
    // A call of any method (a null body sends none): the status and the answer's body (null
    // when not JSON), or the call's error.
    std::function<std::expected<std::pair<uint16_t, json::Value>, std::string>(
        std::string_view method, std::string_view path, json::Value body)>
        orbisk_call;

    std::function<bool()> twitch_signed_in;
    std::function<PlatformAnswer<TwitchChannel>()> read_twitch_channel;
    std::function<PlatformAnswer<std::vector<TwitchChannelCategory>>(std::string_view query)>
        twitch_search_categories;
    std::function<std::optional<SetAnswer>(const PlatformSetting<std::string>&)> set_twitch;

    std::function<bool()> kick_signed_in;
    std::function<AccountAnswers<KickChannelInfo>()> kick_channel_reports;
    std::function<AccountAnswers<std::vector<KickCategory>>(std::string_view query)>
        kick_search_categories;
    std::function<std::vector<SetAnswer>(const PlatformSetting<uint64_t>&)> set_kick;

    std::function<bool()> youtube_signed_in;
    std::function<AccountAnswers<YouTubeVideoInfo>()> read_youtube_broadcasts;
    std::function<AccountAnswers<std::vector<YouTubeCategory>>(std::string_view region)>
        youtube_list_categories;
    std::function<std::vector<SetAnswer>(const PlatformSetting<std::string>&)> set_youtube;

    // Owncast takes a title only: one optional error per connection with an access token.
    std::function<bool()> owncast_can_set_title;
    std::function<std::vector<std::optional<std::string>>(std::string_view title)>
        set_owncast_title;
};

// The process's platforms (shared: a caller keeps its copy for the whole of its work).
void set_stream_info_platforms(StreamInfoPlatforms platforms);
// Fills in some operations and keeps the others: each platform's client adds its own when it
// starts (the streaming service's, a chat core's Twitch, Kick, YouTube and Owncast ones).
void update_stream_info_platforms(const std::function<void(StreamInfoPlatforms&)>& fill);
std::shared_ptr<const StreamInfoPlatforms> stream_info_platforms();

}  // namespace tandra
