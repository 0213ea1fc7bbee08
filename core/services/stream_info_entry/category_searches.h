#pragma once
// The category searches of the open Twitch and Kick connections, as the stream-information
// entry's category search shows them: Twitch's first connection, the first Kick connection that
// answered (a Kick id written in decimal).

#include <string_view>

#include "automation/stream_info/stream_info_platforms.h"
#include "services/stream_info_entry/request_roads.h"

namespace tandra::stream_requests {

// None when no connection answered.
CategorySearch twitch_category_search(const StreamInfoPlatforms& platforms, std::string_view query);
CategorySearch kick_category_search(const StreamInfoPlatforms& platforms, std::string_view query);

}  // namespace tandra::stream_requests
