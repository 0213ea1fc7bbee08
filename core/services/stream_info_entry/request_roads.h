#pragma once
// What the stream-information entry reaches: each connected platform's account operations (run
// with the platform's signed-in accounts; none when no account answered) and the stream-info
// automation's operations. A road left empty is one the studio has no client for: its platform
// answers that nobody is signed in, its automation operation that it is not available.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/parsed/stream_info.h"
#include "json/value.h"
#include "services/requests/service_holder.h"
#include "services/requests/service_requests.h"

namespace tandra::stream_requests {

// A platform's reply for its first signed-in account: a record's JSON form, an error reply or
// the done reply; none when no account answered.
using AccountReply = std::optional<json::Value>;

// A category as a platform's search gives it: the id as text (a Kick id written in decimal).
struct PlatformCategory {
    std::string name;
    std::string id;
    std::string art;
    friend bool operator==(const PlatformCategory&, const PlatformCategory&) = default;
};
// None: no signed-in account; else an error text or the categories.
using CategorySearch = std::optional<std::expected<std::vector<PlatformCategory>, std::string>>;

// The YouTube broadcast's fields to change; absent ones are left as they are.
struct YoutubeChange {
    std::optional<std::string> title{};
    std::optional<std::string> description{};
    std::optional<std::string> category_id{};
};

struct PlatformRoads {
    std::function<AccountReply()> kick_channel{};
    std::function<AccountReply(uint64_t)> kick_set_category{};
    std::function<AccountReply(std::string_view)> kick_search_categories{};
    std::function<AccountReply()> twitch_channel{};
    std::function<AccountReply(std::string_view)> twitch_set_category{};
    // Fetches the key and stores it in the destination's stream-key slot; the reply never
    // carries the key.
    std::function<AccountReply()> twitch_stream_key{};
    std::function<AccountReply(std::string_view)> twitch_search_categories{};
    std::function<AccountReply()> youtube_channel{};
    std::function<AccountReply(std::string_view)> youtube_categories{};
    std::function<AccountReply(const YoutubeChange&)> youtube_set{};
    std::function<CategorySearch(std::string_view)> search_on_twitch{};
    std::function<CategorySearch(std::string_view)> search_on_kick{};
};

// The stream-info automation's requests ("get", "set", "off", "record", "go_live_check",
// "match", "search_one", "follow", "platforms"): the answer, or none for another name.
struct StreamInfoRoads {
    std::function<std::optional<json::Value>(std::string_view name, std::string_view argument)>
        request{};
    std::function<json::Value(std::string_view)> test_heard{};
};

struct RequestRoads {
    PlatformRoads platforms{};
    StreamInfoRoads stream_info{};
    const ServiceHolder* service = nullptr;  // none: the process's holder
    ViewerCountSources viewers{};
};

// The process's roads: the studio's stream-info automation over the process's platforms (the
// streaming service through its holder, the open chat connections as the chat control puts them
// there), the category searches of the open Twitch and Kick connections, the service holder and
// the chat bus. Installs the stream-info platforms on first use.
RequestRoads process_request_roads();

}  // namespace tandra::stream_requests
