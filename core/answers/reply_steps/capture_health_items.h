#pragma once
// The statistics reply's description of every capture by how fresh its pictures are.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/uuid.h"
#include "json/value.h"
#include "render/sources/screen_capture/capture_health/capture_evaluation.h"

namespace tandra {

struct CaptureHealthEntry {
    std::optional<double> fresh_fps;  // new pictures per second lately; none when not measured
    std::string name;
    std::chrono::nanoseconds starved_for{0};  // time since its last new picture
    Uuid id;
    bool on_program = false;
    bool starved = false;
    StarvingCause why = StarvingCause::none;
};

// One object per entry, appended in the given order: "fresh_fps" to one decimal (null when not
// measured or not finite), "id", "kind" ("other" when the kinds table lacks the id), "name",
// "on_program", "starved", "starved_ms" (whole milliseconds, rounded down) and "why".
void capture_health_items(std::span<const CaptureHealthEntry> entries, const CaptureKinds& kinds,
                          json::Array& out);

}  // namespace tandra
