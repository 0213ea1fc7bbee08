#pragma once
// The streaming service's requests of the stream-information entry: the tag list, the account's
// recent titles and categories, a raw category search, the stream's viewers, the overlay pages
// for browser sources, chat modes, channel-point redemptions and emote use. Each is one or a few
// blocking calls of the service on the caller's thread and one JSON reply; nothing is retried
// and nothing is kept.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"
#include "services/requests/service_holder.h"

namespace tandra {

// Where the viewer counts come from: the chat bus's table (platform key, count) and what each
// platform's live chat connection last reported (none: not connected or nothing reported).
struct ViewerCountSources {
    std::function<std::vector<std::pair<std::string, uint64_t>>()> chat_bus{};
    std::function<std::optional<uint64_t>()> owncast{};
    std::function<std::optional<uint64_t>()> kick{};
    std::function<std::optional<uint64_t>()> twitch{};
    std::function<std::optional<uint64_t>()> youtube{};
};

// The process's sources: the process chat bus, and the live chat connections' totals as the chat
// control installs them (read at each call, so installing later still counts).
ViewerCountSources process_viewer_count_sources();
// Replaces the live connections' readers (its chat_bus member is not used).
void set_live_viewer_readers(ViewerCountSources readers);

// {platform key: count}: the chat bus's counts, then each live connection's that reports one
// ("owncast", "kick", "twitch", "youtube", in that order) set over them.
json::Value viewer_counts_by_platform(const ViewerCountSources& sources);

// The session's user name; the rest of the copy (its tokens) is dropped here.
std::string session_user_name(Session session);

// Whether `name` is one of the service's requests.
bool is_service_request(std::string_view name);

// The request's reply: {"error":"Orbisk isn't set up yet"} while the holder is unset, {"error":
// "unknown request " + name} for a name that is not a service request.
json::Value service_request_reply(const ServiceHolder& holder, std::string_view name,
                                  std::string_view argument,
                                  const ViewerCountSources& viewer_sources);

}  // namespace tandra
