#pragma once
// The send-rate window of a network address: bits and video frames per second over the last
// whole second or more, from the sink's own counters.

#include <chrono>
#include <cstdint>
#include <optional>

#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

struct SendRateWindow {
    std::optional<std::chrono::steady_clock::time_point> started;
    uint64_t bytes = 0;
    uint64_t video_frames = 0;
};

// At the first packet the window starts; at a later one a second or more after its start it sets
// `send_bps` and `fps` and starts again with the counts as they are now.
void update_send_rate(SendRateWindow& window, SinkStatus& status,
                      std::chrono::steady_clock::time_point now);

}  // namespace tandra::output
