#pragma once
// Follows the service's stream-information event stream ("/users/me/stream-info/events"):
// every event goes to `on_event`, and every event whose data reads as the service's stream
// information also to `on_stream_info`. Blocks while the stream lasts.

#include <atomic>
#include <functional>

#include "answers/parsed/stream_info.h"
#include "services/orbisk/streaming_service.h"

namespace tandra::orbisk {

inline constexpr std::string_view stream_info_events_path = "/users/me/stream-info/events";

// Done when the stream ended or `stop` was found set; else the stream's failure text.
std::expected<void, std::string> follow_stream_info(
    StreamingService& client, const std::function<void(const ServiceEvent&)>& on_event,
    const std::function<void(const StreamInfo&)>& on_stream_info, const std::atomic<bool>& stop,
    const EventStreamLimits& limits = {});

}  // namespace tandra::orbisk
