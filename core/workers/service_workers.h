#pragma once
// The bodies of two one-job workers of the streaming-service side: "tandra-orbisk-events", which
// follows the service's stream-information events once, and "tandra-youtube-revoke", which ends a
// YouTube sign-in grant at Google after the studio signed out of YouTube.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "workers/background_workers.h"

namespace tandra {

// Follows the event stream with the time-outs 10 s, 20 s and 60 s (the service client's
// operation): `on_event` runs for every event, the stream information it pushes goes to the
// stream-info book. Blocks while the stream runs, ends at a stop; nothing or the error text.
using FollowStreamInfo =
    std::function<std::optional<std::string>(std::stop_token, std::function<void()> on_event)>;

// Every event stamps `last_event_ms` with the wall clock (milliseconds since 1970, 0 for a clock
// set before). An end with an error writes "tandra: following Orbisk's stream info stopped (" +
// error + "); following again shortly". Then `finished` runs, so the follower starts anew.
void run_stream_info_events(std::stop_token stop, const FollowStreamInfo& follow,
                            const std::function<void(int64_t last_event_ms)>& stamp,
                            const std::function<void()>& finished,
                            const WorkerLog& log = write_worker_line);

// Milliseconds since 1970 by the wall clock, 0 when the clock is set before 1970.
int64_t wall_clock_ms();

inline constexpr const char* google_permissions_page = "https://myaccount.google.com/permissions";

// Asks Google to revoke the grant's token: nothing, or the error text, which writes
// "tandra: YouTube: couldn't end the grant at Google (" + error + "); it can be removed at " +
// the Google account's permissions page.
void run_youtube_grant_end(const std::function<std::optional<std::string>()>& revoke,
                           const WorkerLog& log = write_worker_line);

}  // namespace tandra
