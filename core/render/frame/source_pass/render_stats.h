#pragma once
// Where the renderer's time goes and how source pictures arrive, kept for the render statistics
// report: time totals per fixed step and per stage and name, and the intake tables of web page
// pictures and other source pictures. Render thread only.

#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/common/reports/capture_statistics.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

using StatsClock = std::chrono::steady_clock;

// A picture's age when it was taken.
struct PictureAge {
    uint64_t seconds = 0;
    uint32_t nanoseconds = 0;
};

// Looked up by any text without making a string first.
struct TimeLabelHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TimeTable = std::unordered_map<std::string, double, TimeLabelHash, std::equal_to<>>;

struct RenderStats {
    StatsClock::time_point period_start{};
    TimeTable stage_times_ms;     // "preview present", ...
    TimeTable labelled_times_ms;  // "<stage>: <name>"
    std::unordered_map<Uuid, PageUploadRecord, LiveIdHash> page_intake;
    std::unordered_map<Uuid, ScreenUploadRecord, LiveIdHash> source_intake;
};

// Milliseconds from `start` to `now`; 0 when the clock reads earlier than the start.
double elapsed_ms(StatsClock::time_point start, StatsClock::time_point now);

// Adds the time since `start` under "<stage>: <name>" and gives the new total.
double add_labelled_time(RenderStats& stats, std::string_view stage, std::string_view name,
                         StatsClock::time_point start,
                         StatsClock::time_point now = StatsClock::now());

// `through_gpu`: the picture was copied on the card rather than uploaded from memory.
void record_page_intake(RenderStats& stats, const Uuid& source, std::string_view name,
                        bool through_gpu, uint64_t bytes, StatsClock::time_point start,
                        PictureAge age, StatsClock::time_point now = StatsClock::now());
void record_source_intake(RenderStats& stats, const Uuid& source, std::string_view name,
                          bool through_gpu, uint64_t bytes, StatsClock::time_point start,
                          PictureAge age, StatsClock::time_point now = StatsClock::now());

// The `count` largest values, largest first, in the total order of doubles (a positive NaN above
// infinity, -0 below +0); equal values keep the table's order.
std::vector<std::pair<std::string, double>> top_entries(TimeTable table, size_t count);

}  // namespace tandra::render
