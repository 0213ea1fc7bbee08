#pragma once
// The evaluation of the open screen captures: how many new pictures a second each delivers,
// whether one drawn on the program is starved of them and why, and which starved capture the
// user is told about.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "base/uuid.h"

namespace tandra {

using CaptureInstant = std::chrono::steady_clock::time_point;

// Why a capture is thought to starve.
enum class StarvingCause : uint8_t { none, gpu_busy, screen_changed_more };

// The capture kind of each open capture ("display", "window", "game" or "other").
using CaptureKinds = std::map<Uuid, std::string>;

// One open capture as one update sees it.
struct CaptureSample {
    std::optional<uint64_t> desktop_updates;  // the desktop's own running count of changes
    std::string name;
    std::string kind;  // "display", "window", "game" or "other"
    Uuid id;
    uint64_t pictures = 0;  // the capture's running count of new pictures
    bool on_program = false;
};

struct CaptureTrackPoint {
    CaptureInstant at{};
    uint64_t pictures = 0;
    std::optional<uint64_t> desktop_updates;
};

struct TrackedCapture {
    Uuid id;
    std::string name;
    std::optional<double> fresh_fps;  // none until measured
    std::deque<CaptureTrackPoint> history;
    std::optional<CaptureInstant> last_kept_up;
    std::optional<CaptureInstant> candidate_since;
    std::optional<CaptureInstant> ok_since;
    std::optional<CaptureInstant> last_notice;
    bool on_program = false;
    bool starved = false;
    StarvingCause why = StarvingCause::none;
};

// How busy the graphics card the studio draws on is, and the busiest program outside it there.
struct GpuReading {
    std::optional<double> gpu_percent;
    std::optional<std::string> app;
    double app_percent = 0;
};

struct CaptureNotice {
    uint64_t seq = 0;
    Uuid id;
    std::string name;
    double fresh_fps = 0;  // 0 while unmeasured
    double canvas_fps = 0;
    std::optional<double> gpu_percent;
    std::optional<std::string> app;
    double app_percent = 0;  // meaningful only with app
    StarvingCause why = StarvingCause::gpu_busy;
};

// The starvation debug hook's state of one capture.
struct StarveDebugCount {
    CaptureInstant first_seen{};
    std::optional<uint64_t> base;
};

// One per core, under the capture-health lock.
struct CaptureHealth {
    std::optional<CaptureNotice> notice;
    CaptureInstant evaluated_at{};
    std::map<Uuid, TrackedCapture> tracked;
    uint64_t notice_counter = 0;
    double canvas_fps = 60;
    std::optional<CaptureInstant> last_update;
    std::set<Uuid> logged;
    CaptureKinds kinds;
    std::map<Uuid, StarveDebugCount> debug_counting;
};

// The tracked captures and the notice brought up to `now` from the samples: captures missing
// from them are dropped. A capture on the program delivering under half the canvas rate looks
// starved when the desktop changed clearly more often than it delivered, or when the card is
// busy (90% or more) and the capture kept up within the last two minutes; after five seconds of
// that it is starved, and it recovers after three seconds of not looking so (at once when it
// leaves the program).
void evaluate_captures(CaptureHealth& state, CaptureInstant now, double canvas_fps,
                       const GpuReading& gpu, std::span<const CaptureSample> samples);

}  // namespace tandra
