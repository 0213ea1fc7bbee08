#pragma once
// Watching the platforms while the studio is live, and carrying a change made on the followed
// platform's own site to the other signed-in platforms.
//
// Threads: "tandra-stream-info" polls Kick and YouTube every 120 s while the live flag is set
// (started the first time the studio goes live); one "tandra-stream-info-follow" per change a
// Twitch update reports on the followed platform, so the Twitch client's thread never waits for
// the other platforms. stop_stream_info_threads() ends the poll and waits for every thread
// with a bound.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_platforms.h"

namespace tandra {

// Sends the store's record to the signed-in platforms (but the followed one and those off) when
// the change was seen on the followed platform; one "stream info: following " line per outcome
// on standard error; the change is marked with the platforms that took it.
void follow_change(const StreamInfoPlatforms& platforms, std::optional<SeenChange> change);
// The same on a thread of its own when the change is the followed platform's; returns at once.
void follow_change_in_thread(std::optional<SeenChange> change);

// Kick's and then YouTube's reports, each account one visit, each change followed on this thread.
void poll_platform_reports(const StreamInfoPlatforms& platforms);

struct TwitchReport {
    std::string title;
    std::string category_id;
    std::string category_name;
};
// A Twitch client's channel update: noted as Twitch's reading and followed on its own thread.
void on_twitch_report(const TwitchReport& update);

// A title and category the Kick client reports: noted as Kick's reading (no tags; the id in
// decimal, the name only when not empty) and followed on its own thread.
void kick_stream_info_seen(std::string title, std::optional<std::pair<uint64_t, std::string>> category);

// The poll's cadence apart from its thread and clock: `wait` lets one period pass (false: the
// poll is over), then the platforms are polled once when the live flag is set, which stays set
// while a delayed destination drains. Its first check comes a period after it starts.
struct StreamInfoPollCadence {
    std::chrono::milliseconds period{120'000};
    std::function<bool(std::chrono::milliseconds period)> wait;
    std::function<bool()> live;
    std::function<void()> poll;
};
void run_stream_info_poll(const StreamInfoPollCadence& cadence);

// The studio goes live (true) or stops; the first true starts the poll thread.
void set_stream_info_live(bool live);
// The poll's period; 120 s unless a test asks for another before the first set_stream_info_live.
void set_stream_info_poll_period(std::chrono::milliseconds period);
// Ends the poll thread and waits for it and the follow threads, all within `bound`; true when
// every one ended in time (one that didn't is named on standard error and left to finish: a poll
// then ends once its platform answers).
bool stop_stream_info_threads(std::chrono::milliseconds bound = std::chrono::seconds(30));

}  // namespace tandra
