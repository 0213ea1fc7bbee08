#pragma once
// The live WHIP session on the publisher's thread. Each turn drains the session's output
// (datagrams sent on the session's socket, events acted on, the next time-out kept), checks the
// ways a session ends (stop, the card watch's reason, a reconnect request, a dead session, no
// connection 10 s after the answer, ICE disconnected for more than 3 s), keeps the status, runs
// the quality step once a second, sends every queued frame (after the connection, each layer
// from a keyframe on) and then waits for the server at most 2 ms. Nothing here blocks longer.
//
//   SessionLoopJob job{.session = &session, .status = cell, .queue = &receiver, ...};
//   std::optional<std::string> error = run_session_loop(job);  // none: stopped or queue closed

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/channel.h"
#include "base/clock.h"
#include "output/sink/whip/whip_publisher.h"
#include "whip/session/status_cell.h"
#include "whip/session/whip_session.h"

namespace tandra::whip {

inline constexpr std::chrono::seconds connect_limit{10};
inline constexpr std::chrono::seconds disconnect_limit{3};
inline constexpr std::chrono::milliseconds shortest_receive_wait{1};
inline constexpr std::chrono::milliseconds longest_receive_wait{2};
inline constexpr std::chrono::seconds ladder_interval{1};

using MediaReceiver = Receiver<output::WhipMessage>;

struct SessionLoopJob {
    WhipSession* session = nullptr;
    WhipStatusCell* status = nullptr;
    MediaReceiver* queue = nullptr;
    const std::atomic<bool>* stop = nullptr;
    std::atomic<bool>* keyframe_request = nullptr;
    std::atomic<bool>* reconnect_request = nullptr;
    const Clock* clock = nullptr;  // none: the system's
    // One line per receiver report of the base layer ("rr: lost {} highest {} packets sent {}
    // nacks {}").
    bool debug_receiver_reports = false;
    // Where such lines go; empty: standard error.
    std::function<void(std::string_view)> log;
};

// Runs the session until it ends: the reason, or none when told to stop or when the queue's
// sending end has gone.
std::optional<std::string> run_session_loop(const SessionLoopJob& job);

}  // namespace tandra::whip
