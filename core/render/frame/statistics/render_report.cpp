#include "render/frame/statistics/render_report.h"

#include <algorithm>

namespace tandra::render {
namespace {

// Merged by source id: a later entry of one id replaces the earlier one.
std::vector<SourceFigures> by_id(std::vector<SourceFigures> entries) {
    std::map<Uuid, SourceFigures> merged;
    for (SourceFigures& entry : entries) {
        merged[entry.id] = std::move(entry);
    }
    std::vector<SourceFigures> out;
    for (auto& [id, entry] : merged) {
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<std::pair<Uuid, SourceTiming>> listed(std::map<Uuid, SourceTiming>& table) {
    std::vector<std::pair<Uuid, SourceTiming>> out(std::make_move_iterator(table.begin()),
                                                   std::make_move_iterator(table.end()));
    table.clear();
    return out;
}

}  // namespace

std::string page_drawing_mode(std::optional<bool> drawn_on_card) {
    return drawn_on_card.value_or(false) ? "gpu" : "cpu";
}

RenderReport take_render_report(RendererStatistics& statistics,
                                std::chrono::steady_clock::time_point now,
                                const ReportSources& sources) {
    RenderReport report;
    if (statistics.last_report) {
        report.window_s = std::chrono::duration<double>(now - *statistics.last_report).count();
    }
    report.phase_times = top_entries(std::move(statistics.phase_times), reported_phases);
    report.scene_draw_times =
        top_entries(std::move(statistics.scene_draw_times), reported_scene_draws);
    report.source_work = listed(statistics.source_work);
    report.source_other = listed(statistics.source_other);
    report.frames = statistics.frames;
    report.readback_wait_ms = statistics.readback_wait_ms;
    report.flag = statistics.flag;
    statistics = RendererStatistics{};
    statistics.last_report = now;
    if (sources.web_pages) {
        report.web_pages = by_id(sources.web_pages());
    }
    if (sources.captures) {
        report.captures = by_id(sources.captures());
    }
    if (sources.media) {
        report.media = by_id(sources.media());
    }
    return report;
}

}  // namespace tandra::render
