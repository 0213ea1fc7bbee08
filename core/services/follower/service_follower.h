#pragma once
// Keeps the stream-info book in step with the stream information the signed-in account has on
// the streaming service, also when it is changed elsewhere. The follower thread
// "tandra-orbisk-follow" notices sign-in and sign-out, (re)starts the events worker
// "tandra-orbisk-events" (which applies every pushed stream info at once) with a growing pause
// when it ends, and polls the service's stream info: every 300 s while events arrive, else every
// 15 s, longer after failed polls (30, 60, 120 s).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "answers/parsed/stream_info.h"
#include "services/orbisk/streaming_service.h"

namespace tandra {

// Set by the follower when the account is signed out, cleared when one signs in again; the
// events worker's stop flag.
struct FollowerFlags {
    std::atomic<bool> signed_out{false};
};

// Shared by the follower and the events worker; each field written by one side.
struct FollowerState {
    std::shared_ptr<FollowerFlags> flags = std::make_shared<FollowerFlags>();
    std::atomic<int64_t> last_event_ms{0};  // wall-clock ms of the last event; 0: none yet
    std::atomic<bool> following{false};     // an events worker runs
};

using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;

struct FollowerRoads {
    MonotonicNow now{};
    std::function<int64_t()> wall_ms{};  // ms since 1970-01-01, 0 before it
    // Waits; false ends the follower (the process's never does).
    std::function<bool(std::chrono::milliseconds)> sleep{};
    // The streaming service's client when it is set up; none before.
    std::function<std::shared_ptr<orbisk::StreamingService>()> service{};
    // Starts the events worker with the state and the client; false when its thread could not
    // be started.
    std::function<bool(std::shared_ptr<FollowerState>, std::shared_ptr<orbisk::StreamingService>)>
        start_events_worker{};
    // Hands a stream info read from the service to the book as its inbox entry, and lets the
    // book act on it.
    std::function<void(const orbisk::StreamInfo&)> apply{};
    std::function<void()> settle{};
};

// The follower's own variables.
struct FollowerLoop {
    std::chrono::steady_clock::time_point retry_at{};
    int64_t backoff = 1;    // seconds added to retry_at after each start
    int64_t interval = 15;  // seconds between polls while events do not arrive
    std::optional<std::chrono::steady_clock::time_point> last_poll{};
    bool was_signed_in = false;
};

// One pass after its 500 ms sleep.
void follower_pass(FollowerLoop& loop, const std::shared_ptr<FollowerState>& state,
                   const FollowerRoads& roads);

// The thread body: a pass every 500 ms until `roads.sleep` says to end.
void run_service_follower(std::shared_ptr<FollowerState> state, FollowerRoads roads);

// The events worker: the background workers' stream-info events body over this client, until
// the events end or the account signs out; every event moves `last_event_ms` (by `roads.wall_ms`
// when given), every stream info goes to the book, an end with an error is said on standard
// error. Clears `following` when it ends.
void run_events_worker(std::shared_ptr<FollowerState> state,
                       std::shared_ptr<orbisk::StreamingService> client,
                       const FollowerRoads& roads);

}  // namespace tandra
