#pragma once
// The encode watchdog, body of the thread "tandra-encode-watch". Every 500 ms it reads the
// running encode's beat. A stall is reported once (with FFmpeg's last lines on the encode
// thread) and kept as the status's `stalled`; while it lasts a "still" line follows at most every
// 60 s, and when the encode moves again "the encoder carried on" clears it. On the first report
// of a stall that isn't x264 reading its pictures from memory, and only once for the life of the
// engine, the encode is moved to x264: a recording or replay buffer on the encode keeps it where
// it is; else the new encode is started, every output's old sink ended with the reason of the
// move, the new encode put in place and every output sent to it again.

#include <atomic>
#include <optional>
#include <variant>

#include "base/channel.h"
#include "output/encode_watchdog/watchdog_host.h"

namespace tandra::output {

inline constexpr uint64_t watchdog_still_ms = 60000;
inline constexpr size_t watchdog_log_lines = 16;

struct WatchdogState {
    std::optional<uint64_t> last_report_ms;  // on the beat's clock; none while quiet
    std::atomic<bool> fallback_done{false};  // set once, never cleared
};

// One look at the beat.
void watchdog_tick(WatchdogState& state, WatchdogHost& host);

// Looks every 500 ms until a stop message arrives or the stop channel's sender is gone.
void encode_watchdog(WatchdogHost& host, Receiver<std::monostate> stop);

}  // namespace tandra::output
