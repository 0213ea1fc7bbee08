#pragma once
// The sink watch, "tandra-out-watch": for the sink's whole life it copies the sink's status every
// 250 ms for the progress lines, and warns once when the encoder has handed the sink nothing for
// 10 s (naming what the encode thread is stuck on when its heartbeat shows it), and once more
// when packets come again. Its control channel ends it: a message with an optional reason, or the
// channel's closing; its last act is the closing line.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/clock.h"
#include "base/named_lock.h"
#include "base/thread.h"
#include "output/engine/beat/encode_beat.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/watch/sink_log.h"

namespace tandra::output {

inline constexpr std::chrono::milliseconds sink_watch_interval{250};
inline constexpr std::chrono::seconds sink_stall_after{10};
inline constexpr std::chrono::milliseconds sink_stall_beat_age{2000};

using WatchControl = std::optional<std::string>;  // the closing reason, if any

struct SinkWatchJob {
    std::string name;  // the sink's label in the log lines
    std::shared_ptr<SinkStatusCell> status;
    // Raised by the encoder side for every packet it offers this sink.
    std::shared_ptr<std::atomic<uint64_t>> packets = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<EncodeBeat> beat;  // the heartbeat of the encode feeding the sink, if known
    // While set the watch does not warn of a stall: the sink expects no packets (paused, say).
    std::shared_ptr<std::atomic<bool>> quiet = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<const Clock> clock;  // none: the system's
    // The sink's start on the clock; none: when the watch starts (`start_sink_watch` takes it
    // before the thread runs).
    std::optional<std::chrono::nanoseconds> started;
};

// One watch, run a round at a time: the thread calls `round` until it says the watch has ended.
class SinkWatchRun {
  public:
    SinkWatchRun(SinkWatchJob job, Receiver<WatchControl> control);

    // Waits up to `wait` for a control message, then looks at the sink; false once ended.
    bool round(std::chrono::milliseconds wait = sink_watch_interval);

  private:
    std::chrono::nanoseconds now() const;
    std::string stage_note() const;

    SinkWatchJob job_;
    Receiver<WatchControl> control_;
    std::shared_ptr<const Clock> clock_;
    SinkLogState log_;
    uint64_t last_seen_ = 0;
    std::chrono::nanoseconds last_change_;
    bool warned_ = false;
    bool ended_ = false;
};

// The body of "tandra-out-watch".
void run_sink_watch(SinkWatchJob job, Receiver<WatchControl> control);

// What the sink keeps of its watch. Both locks are named "watch"; a broken one ends the program.
struct SinkWatchHandle {
    NamedLock<std::optional<Sender<WatchControl>>> control{"watch"};
    NamedLock<std::optional<NamedThread>> thread{"watch"};
    std::shared_ptr<std::atomic<uint64_t>> packets;
    std::shared_ptr<std::atomic<bool>> quiet;
};

// Starts "tandra-out-watch"; a thread the system cannot make gives its text.
std::expected<std::shared_ptr<SinkWatchHandle>, OutputError> start_sink_watch(SinkWatchJob job);

// Hands the watch its closing reason (none: it ends without one) and waits for it to end. A
// second call does nothing.
void close_sink_watch(SinkWatchHandle& watch, std::optional<std::string> reason);

}  // namespace tandra::output
