#pragma once
// The renderer statistics answer: the clock's counters and timings, the device's health, the
// screen and window captures' health, the recovery state and the renderer's statistics report,
// as one JSON object.

#include <chrono>
#include <optional>
#include <string>

#include "clock/clock_shared.h"
#include "json/value.h"
#include "render/frame/statistics/render_report.h"

namespace tandra {

// How long the answer waits for the clock thread to take the renderer's report. On the window
// thread (see window_thread.h) no answer waits: the clock may hold it off for seconds. None waits
// for the renderer's lock either, which the clock holds for its tick. A report taken after its
// asker stopped waiting still counts in the pipeline figures.
inline constexpr std::chrono::milliseconds report_patience{500};

// Durations that are not finite are null; "gpu" is the renderer's device counts ("downscaled",
// "frames_dropped", "last", "left_out", "other_errors", "out_of_memory"), taken with the report,
// {} when the report is null;
// "captures" is the screen captures' health as the last program frames left it (see
// `capture_health_report`); "render" is the render supervisor's
// recovery state. "report" is what the renderer counted since the previous answer (see
// `render_report_json`), taken on the clock thread between two ticks; null without a renderer,
// from a renderer that keeps no statistics, or when the clock thread does not answer within
// `patience`.
json::Value renderer_stats(clock::ClockShared& shared,
                           std::chrono::milliseconds patience = report_patience);

// The renderer's pipelines since this was last asked (or since the renderer started), whoever
// took the renderer's report meanwhile: "frames", "secs" (the window), "gpu_ms" (the waits for
// the card's pictures), "gpu_priority", "stages" and "items" ([label, ms], busiest first),
// "web" and "screens" (the pages and captures that drew or took pictures, with their figures),
// "web_paused" and "screens_idle" (the names of those that did not) and "media". "known" is
// false, with empty lists and no frames, when no report was taken since the last read (the clock
// thread did not answer within `patience`, and no other asker's report came in meanwhile).
json::Value pipeline_stats(clock::ClockShared& shared,
                           std::chrono::milliseconds patience = report_patience);

// How long the performance report waits for the clock thread before it answers {}.
inline constexpr std::chrono::milliseconds perf_report_patience{100};

// The performance log's report: what `pipeline_stats` answers, or {} without a renderer, from a
// renderer that keeps no statistics, or when the clock thread does not hand its report over
// within `patience`.
json::Value perf_report(clock::ClockShared& shared,
                        std::chrono::milliseconds patience = perf_report_patience);

// The renderer's memory report as JSON text (see `memory_report_json`), measured on the clock
// thread between two ticks: "{}" without a renderer or from a renderer that measures none; the
// last measurement ("{}" before the first) when the clock thread does not answer within
// `patience`.
std::string memory_stats(clock::ClockShared& shared,
                         std::chrono::milliseconds patience = report_patience);

// The report as JSON: "window_s", "frames", "readback_wait_ms", "flag"; "phases" and
// "labelled" as lists of {"label", "ms"}, busiest first; "source_work" and "source_other" as
// lists of {"id", "name", "ms"}; and the per-source lists "web" (with "path": "cpu" or "gpu"),
// "captures" (with "path") and "media" (with "item", the file playing), each entry also holding
// its figures and texts as members. Numbers that are not finite are null.
json::Value render_report_json(const render::RenderReport& report);

}  // namespace tandra
