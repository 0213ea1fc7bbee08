#pragma once
// The stream-information requests the studio answers from its own store and the platforms, by
// operation name: "set" keeps an edited record and sends it, "record" reads it back with the
// changes seen since a number, "off" names the platforms left alone, "get" and "go_live_check"
// read every platform, "search_one" and "match" find a platform's categories, "platforms" lists
// the platforms signed in, "follow" picks the platform a collection follows, and "test_heard"
// notes a platform's report as if it had just arrived. Each runs on the caller's thread and
// blocks for the platforms it asks; none fails as a call: a failure is {"error": text}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_platforms.h"
#include "json/value.h"

namespace tandra {

// {"record": {...}, "platforms": [...], "choices": {...}, "orbisk": any}: remembers the category
// picks that came with it, keeps the record (forgetting the changes seen), then sends it; the
// sender's answer. {"error": "nothing to save"} when the record can't be read.
json::Value save_stream_info(const StreamInfoPlatforms& platforms, std::string_view request);

// {"changes": [...after since], "orbisk"?: {...}, "record": {...}, "seq": n}.
json::Value stream_info_record(uint64_t since);

// A JSON array of platform keys; anything else empties the list. {"ok": true}, or
// {"error": text} when the list, kept in memory, could not be written.
json::Value set_off_platforms(std::string_view request);

// [{"id", "name", "signed_in", "title_only"?}] in platform order, platforms without an account
// left out (Orbisk is listed once its client is set up, signed in or not).
json::Value platform_status_list(const StreamInfoPlatforms& platforms);
// The "id" of each signed-in entry of that list, in order.
std::vector<std::string> signed_in_platform_ids(const json::Value& status_list);

// What every signed-in platform shows now, each noted in the store.
struct PlatformRead {
    std::vector<std::string> read;  // keys of the platforms that answered, in reading order
    json::Object members;           // per platform asked: its record or {"error": text}
    std::vector<SeenChange> changes;
};
PlatformRead read_all_platforms(const StreamInfoPlatforms& platforms);
StreamInfoSeen kick_reading(const KickChannelInfo& channel);
StreamInfoSeen youtube_report_to_seen(const YouTubeVideoInfo& video);
StreamInfoSeen twitch_reading(const TwitchChannel& channel);

// "get": the platforms' members, "read", "disagree"?, "follow", "record", "changes", "seq".
json::Value get_stream_info(const StreamInfoPlatforms& platforms);
// {} when the platforms agree, else {"disagree": ..., "notice": text}.
json::Value go_live_check(const StreamInfoPlatforms& platforms);

// The trimmed argument is the platform to follow (blank: none). {"follow": key or null, "ok"},
// or {"error": text} when the choice, kept in memory, could not be written.
json::Value follow_request(std::string_view argument);
// {"platform", "title"?, "category_id"?, "category_name"?}: {"change": change or null}.
json::Value test_heard_request(std::string_view argument);

// {"platform", "query", "region"?}: {"categories": [picks]} or {"error": text}.
json::Value search_one_request(const StreamInfoPlatforms& platforms, std::string_view argument);
// {"category", "region"?, "platforms": [...]}: one match answer per platform but Owncast.
json::Value match_request(const StreamInfoPlatforms& platforms, std::string_view argument);

// What to put on a YouTube broadcast when going live, or why to leave it as it is.
struct YouTubeGoLiveInfo {
    std::string title;
    std::vector<std::string> notes;
    std::optional<std::string> category_id;
    std::optional<std::vector<std::string>> tags;
    bool skipped = false;

    friend bool operator==(const YouTubeGoLiveInfo&, const YouTubeGoLiveInfo&) = default;
};
// `keep`: going live again after a crash, nothing is sent.
YouTubeGoLiveInfo youtube_go_live_info(const StreamInfoPlatforms& platforms, bool keep);

// The request by its operation name; none for a name that isn't one of these.
std::optional<json::Value> stream_info_request(const StreamInfoPlatforms& platforms,
                                               std::string_view operation,
                                               std::string_view argument);

}  // namespace tandra
