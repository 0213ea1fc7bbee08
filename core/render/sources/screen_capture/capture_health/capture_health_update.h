#pragma once
// The periodic update of the capture-health state, run by the program clock after each drawn
// frame (at most twice a second): it measures the open captures, lets the evaluation decide who
// starves, and writes a line to the log when a capture starts to starve and when it recovers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/sources/screen_capture/capture_health/capture_evaluation.h"

namespace tandra {

// Starvation simulated for debugging: every capture counts `rate` new pictures a second from
// eight seconds after it opens, and the card reads as the configured figures.
struct StarveDebug {
    double rate = 0;
    std::optional<double> gpu_percent;
    std::optional<std::string> app;
    double app_percent = 0;
};

inline constexpr std::string_view starve_debug_variable = "TANDRA_DEBUG_STARVE_CAPTURES";

// "rate[, gpu percent[, app name, app percent]]", each piece trimmed; none when the rate cannot
// be read. A negative rate counts as 0; an app without a readable share is dropped.
std::optional<StarveDebug> parse_starve_debug(std::string_view text);
// The line the log gets when the hook is accepted.
std::string starve_debug_line(const StarveDebug& debug);

struct CaptureHealthCall {
    CaptureInstant now{};
    double canvas_fps = 60;  // the program canvas's rate; 60 without one
    std::vector<CaptureSample> captures{};
    // Asked only when the card's business can matter; none: unknown.
    std::function<GpuReading()> read_gpu{};
    const StarveDebug* debug = nullptr;  // none: the hook is off
    std::function<void(std::string_view line)> log{};
};

// Drops the call when the last update is under half a second old (or later than `now`).
void capture_health_update(CaptureHealth& state, CaptureHealthCall call);
// Whether an update at `now` would run: the first always does.
bool capture_health_due(const CaptureHealth& state, CaptureInstant now);

// The tracked captures in the order the report and the log walk them: by name (bytes), then id.
std::vector<const TrackedCapture*> captures_in_report_order(const CaptureHealth& state);

// "gpu_busy", "screen_changed_more" or empty.
std::string_view starving_cause_text(StarvingCause why);

}  // namespace tandra
