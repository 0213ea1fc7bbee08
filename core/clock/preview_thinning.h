#pragma once
// Once a second the clock looks at its statistics: while the outputs run and the studio is not
// the application in front, outputs that miss more than a tenth of their frames slow the
// previews down so the stream gets the card's time; ten seconds of keeping up, the studio coming
// to the front or the outputs stopping bring them back to the full rate.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/clock_stats.h"
#include "clock/grid/grid_time.h"

namespace tandra::clock {

// The previews' reduced rate, frames a second, as the log says it.
inline constexpr int reduced_preview_fps = 10;

struct StatsSampling {
    GridInstant last_at;
    uint64_t timed = 0;
    double gpu_ms = 0;
    uint64_t output_frames = 0;
    uint64_t output_lagged = 0;
    bool reduced = false;
    GridDuration kept_up{};
    // The frames' average card time over the last sample; none without new frames.
    std::optional<double> average_gpu_ms;
    double missed_share = 0;
};

struct SampleScene {
    bool outputs_active = false;
    bool studio_in_background = false;
};

// Nothing before a whole second has passed since the last sample (a clock gone back counts as
// no time); else the sample is taken and its "[perf] " lines returned, whole.
std::vector<std::string> sample_clock_stats(StatsSampling& sampling, const ClockStats& stats,
                                            GridInstant now, const SampleScene& scene);

}  // namespace tandra::clock
