#pragma once
// The renderer's statistics since the previous report, taken out whole: each report covers
// exactly the time since the one before it. The phase times keep their 16 busiest entries and the
// scene draw times their 8, busiest first.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/frame/source_pass/render_stats.h"

namespace tandra::render {

struct SourceTiming {
    std::string name;
    double ms = 0;
    friend bool operator==(const SourceTiming&, const SourceTiming&) = default;
};

struct RendererStatistics {
    std::optional<std::chrono::steady_clock::time_point> last_report;
    TimeTable phase_times;  // by phase label
    TimeTable
        scene_draw_times;  // "<stage>: <name>": "draw: " and a scene's, "live: " and a source's
    std::map<Uuid, SourceTiming> source_work;   // per-source work times
    std::map<Uuid, SourceTiming> source_other;  // the frame code's second table
    uint64_t frames = 0;
    double readback_wait_ms = 0;
    uint8_t flag = 0;
};

// One source's figures as its web page, capture or player gives them.
struct SourceFigures {
    Uuid id;
    std::string name;
    std::string detail;  // a web page: "cpu" or "gpu"; a media source: its current item
    std::vector<std::pair<std::string, double>> figures;
    std::vector<std::pair<std::string, std::string>> texts;  // a player: what decodes it
    friend bool operator==(const SourceFigures&, const SourceFigures&) = default;
};

struct ReportSources {
    std::function<std::vector<SourceFigures>()> web_pages;
    std::function<std::vector<SourceFigures>()> captures;
    std::function<std::vector<SourceFigures>()> media;
};

using TimedLabels = std::vector<std::pair<std::string, double>>;

struct RenderReport {
    double window_s = 0;  // since the previous report; 0 for the first
    TimedLabels phase_times;
    TimedLabels scene_draw_times;
    std::vector<std::pair<Uuid, SourceTiming>> source_work;
    std::vector<std::pair<Uuid, SourceTiming>> source_other;
    uint64_t frames = 0;
    double readback_wait_ms = 0;
    uint8_t flag = 0;
    std::vector<SourceFigures> web_pages;  // by source id
    std::vector<SourceFigures> captures;
    std::vector<SourceFigures> media;
};

inline constexpr size_t reported_phases = 16;
inline constexpr size_t reported_scene_draws = 8;

// The drawing mode of a web page as the report names it: "gpu" when the browser helper draws on
// the card, "cpu" otherwise or when the mode is not known.
std::string page_drawing_mode(std::optional<bool> drawn_on_card);

RenderReport take_render_report(RendererStatistics& statistics,
                                std::chrono::steady_clock::time_point now,
                                const ReportSources& sources);

}  // namespace tandra::render
