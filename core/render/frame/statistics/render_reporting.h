#pragma once
// The renderer's side of the statistics report, as two small interfaces: a renderer that can give
// the report, and a part of it (the frame's phases) that counts on its own and hands over what it
// counted. Both are reached from the renderer's base interfaces with a cast, so renderers and
// phases that count nothing need not know of them.

#include <cstdint>
#include <optional>
#include <string>

#include "render/frame/statistics/render_report.h"

namespace tandra::render {

// What a renderer's device met since it was made: its running counts of pictures that did not
// fit on the card (shown smaller, left out, frames dropped), its other errors, and the last
// message it gave.
struct DeviceHealthCounts {
    uint64_t out_of_memory = 0;
    uint64_t downscaled = 0;
    uint64_t left_out = 0;
    uint64_t frames_dropped = 0;
    uint64_t other_errors = 0;
    std::string last;
};

// A renderer that answers the statistics report. Called on the thread that owns the renderer.
class RenderReporting {
  public:
    virtual ~RenderReporting();
    // Everything counted since the previous report; the count starts again.
    virtual RenderReport take_render_report() = 0;
    // Its device's counts; none for a renderer that keeps none.
    virtual std::optional<DeviceHealthCounts> device_health() const { return std::nullopt; }
    // What its tables hold now, as the memory report's JSON text; empty for a renderer that
    // measures none. Asked on the thread that owns the renderer.
    virtual std::string memory_report_text() const { return {}; }
};

// A part of the renderer with counts of its own.
class CountedRenderPart {
  public:
    virtual ~CountedRenderPart();
    // Moves what it counted since the last call into `statistics` (adding to what is there) and
    // starts its own count again.
    virtual void move_counts(RendererStatistics& statistics) = 0;
    // The per-source figures of the same time, taken when the report walks its sources.
    virtual ReportSources report_sources() = 0;
};

}  // namespace tandra::render
