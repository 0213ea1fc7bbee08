#pragma once
// The x264 hang watch, thread "tandra-x264-watch", one per encoder process: an encoder that stops
// taking pictures leaves the writer blocked inside one write for ever. Every 200 ms the watch
// reads the writer's busy cell; a write under way for more than 15 s ends the process (SIGKILL
// through the watch's own pidfd), so that the blocked write fails and the encoder is restarted.
// The watch writes no message: the encoder's restart says why it stopped.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>

#include "base/thread.h"
#include "output/x264/child_process.h"
#include "output/x264/x264_clock.h"

namespace tandra {

inline constexpr std::chrono::milliseconds x264_hang_limit{15000};
inline constexpr std::chrono::milliseconds x264_watch_look{200};

// What the watch tells the session: `hung` once it ended the process; `looks` counts the looks
// it has finished (each one after its judgement).
struct X264WatchState {
    std::atomic<bool> hung{false};
    std::atomic<uint64_t> looks{0};
};

struct X264HangWatch {
    // 0 while the writer is between pictures, else the encoder clock at the start of the
    // current write, plus 1.
    std::shared_ptr<const std::atomic<uint64_t>> writer_busy;
    std::shared_ptr<X264WatchState> state;
    OwnedFd process;  // a pidfd of the encoder process
    std::shared_ptr<const EncoderClock> clock;
};

// True when a write that began at `busy` (clock reading plus 1) has taken more than 15 s at `now`.
bool x264_writer_hung(uint64_t busy, uint64_t now_ms);

// Body of "tandra-x264-watch": returns when `stop` is requested (at once, leaving the process
// alone) or after it has ended a hung encoder.
void run_x264_hang_watch(std::stop_token stop, X264HangWatch watch);

// Starts the watch thread; destroying the thread stops and joins it.
NamedThread start_x264_hang_watch(X264HangWatch watch);

}  // namespace tandra
