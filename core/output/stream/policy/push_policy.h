#pragma once
// How a push judges a failed connection attempt or write: the log line, the class of the failure
// (refused, invalid and unsendable end the destination; a connection failure is retried inside
// the reconnect window), the randomised back-off, and the end of the window. Every step runs on
// the push thread; the status is changed under "sink status" only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "output/engine/outputs/sink_status.h"
#include "output/stream/policy/push_texts.h"
#include "output/stream/trace/connect_progress.h"

namespace tandra::output::stream {

enum class PushFailureClass : uint8_t { Refused, Invalid, Unsendable, Connection };

enum class PushProtocol : uint8_t { RtmpFamily, Srt };

// By FFmpeg's error kinds and errno numbers; `refused` (the push's or the attempt's refusal flag)
// makes any failure a refusal. FFmpeg's SRT protocol gives its unknown error for every failure of
// SRT's own (a connection broken, timed out or rejected), the reason only in its error line, where
// a refusal sets the flag: for SRT that error is a failed connection, not a refusal.
PushFailureClass classify_push_failure(int error, bool refused,
                                       PushProtocol protocol = PushProtocol::RtmpFamily);

// The wait before attempt n of a window: min(2^min(n-1, 5) x 0.5 s, 8 s) (n - 1 unsigned, so n =
// 0 waits 8 s too) times 0.75 + 0.5 r, with r clamped to [0, 1].
std::chrono::nanoseconds reconnect_delay(uint32_t n, double r);

// Sets the last error and the message to the text, the phase to `state` ("refused" or
// "stopped") and the finished flag, in one change.
void end_push_with_status(SinkStatusCell& status, std::string_view text, std::string_view state);

// The clock and the random source of the policy; tests give their own.
struct PushPolicyEnv {
    std::function<Instant()> now = std::chrono::steady_clock::now;
    std::function<double()> random;  // uniform in [0, 1); empty: the thread's own generator
};

// What the last failed attempt left for its judgement.
struct LastFailure {
    std::optional<std::string> stage_word;  // RTMP family only
    bool refused = false;                   // the attempt saw a refusal line
    bool two_left_behind = false;           // two or more attempts have been left behind
};

// The push's retry state.
struct PushRetryState {
    uint32_t retries_in_window = 0;
    std::optional<Instant> window_deadline;
    Instant next_attempt{};
    bool has_been_live = false;
    uint64_t left_behind = 0;  // attempts abandoned on the connect thread, over the push's life
    LastFailure last;
    PushProtocol protocol = PushProtocol::RtmpFamily;  // how its failures are judged
};

// One failed attempt as the push saw it.
struct FailedAttempt {
    int error = 0;             // FFmpeg's error (`AVERROR_EXIT` for a stopped or abandoned wait)
    ConnectProgress progress;  // a copy of the attempt's trace
    bool left_behind = false;
    bool rtmp_family = true;  // false: SRT, no stages
    std::chrono::nanoseconds time_limit{};
    uint32_t attempt = 0;
};

enum class PushDecision : uint8_t { Ended, Retry };

// Logs the failure on standard error and records it in `state.last`.
void log_failed_attempt(PushRetryState& state, const FailedAttempt& attempt,
                        const PushPolicyEnv& env = {});

// After `log_failed_attempt`: ends the push, or schedules the next attempt ("reconnecting").
PushDecision decide_after_failed_attempt(SinkStatusCell& status, PushRetryState& state, int error,
                                         bool push_refused, std::chrono::nanoseconds window,
                                         const PushPolicyEnv& env = {});

// After a failed write: ends the push, or (connection failure) schedules the next attempt with
// the lost text; the caller drops the connection then.
PushDecision decide_after_failed_write(SinkStatusCell& status, PushRetryState& state, int error,
                                       bool push_refused, std::chrono::nanoseconds window,
                                       const PushPolicyEnv& env = {});

// The text a push ends with when its window has run out.
std::string window_end_text(const PushRetryState& state);

// Whether the window has run out now.
bool window_has_ended(const PushRetryState& state, Instant now);

// `window_end_text` and `end_push_with_status` with "stopped".
void end_push_at_window_end(SinkStatusCell& status, const PushRetryState& state);

}  // namespace tandra::output::stream
