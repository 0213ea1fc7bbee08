#pragma once
// A sink's progress lines, "[tandra-out] " and the sink's label in front: one each time its phase
// word changes, a summary of the last minute at most once a minute, and one closing line.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

inline constexpr std::chrono::seconds sink_summary_interval{60};

struct SinkLogState {
    std::string label;
    std::optional<std::string> last_phase;  // the phase word of the last change line
    std::chrono::nanoseconds start{0};      // monotonic
    std::chrono::nanoseconds next_summary{0};
    std::chrono::nanoseconds last_sample{0};
    // The counters at the last summary.
    uint64_t bytes = 0;
    uint64_t video_frames = 0;
    uint64_t dropped = 0;
    uint32_t reconnects = 0;
    uint64_t start_dropped = 0;
};

// Started at `start`: the first summary is due a minute later.
SinkLogState new_sink_log_state(std::string label, std::chrono::nanoseconds start);

// With a copy of the sink's status taken at `now`: "{label}: {phase or "no state"}{detail}" when
// the phase word changed (the detail is " (error)", else " (note)", else nothing), then, once a
// minute, "{label}: last {s} s: {kb/s} kb/s, {frames/s} video frames/s, dropped +{n}{ (+{n}
// while starting)}, reconnects +{n}, {phase or "no state"}".
void log_sink_progress(SinkLogState& state, const SinkStatus& status, std::chrono::nanoseconds now);

// "{label}: ended after {s} s: {MB} MB, {n} video frames, {n} dropped{ (+{n} while starting)},
// {n} reconnect(s){; error}{; reason}", megabytes of 1000000 bytes.
void log_sink_end(const SinkLogState& state, const SinkStatus& status,
                  const std::optional<std::string>& reason, std::chrono::nanoseconds now);

}  // namespace tandra::output
