#include "render/frame/statistics/report_tally.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace tandra::render {

namespace {

void add_labels(TimedLabels& into, const TimedLabels& from) {
    for (const auto& [label, ms] : from) {
        const auto found = std::find_if(into.begin(), into.end(),
                                        [&label](const auto& entry) { return entry.first == label; });
        if (found == into.end()) {
            into.emplace_back(label, ms);
        } else {
            found->second += ms;
        }
    }
    std::stable_sort(into.begin(), into.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
}

void add_timings(std::vector<std::pair<Uuid, SourceTiming>>& into,
                 const std::vector<std::pair<Uuid, SourceTiming>>& from) {
    for (const auto& [id, timing] : from) {
        const auto found =
            std::find_if(into.begin(), into.end(), [&id](const auto& entry) { return entry.first == id; });
        if (found == into.end()) {
            into.emplace_back(id, timing);
        } else {
            found->second.name = timing.name;
            found->second.ms += timing.ms;
        }
    }
}

bool is_worst(std::string_view figure) {
    return figure.find("_max") != std::string_view::npos;
}

void add_figures(SourceFigures& into, const SourceFigures& from) {
    into.name = from.name;
    into.detail = from.detail;
    into.texts = from.texts;
    for (const auto& [name, value] : from.figures) {
        const auto found = std::find_if(into.figures.begin(), into.figures.end(),
                                        [&name](const auto& entry) { return entry.first == name; });
        if (found == into.figures.end()) {
            into.figures.emplace_back(name, value);
        } else if (is_worst(name)) {
            found->second = std::max(found->second, value);
        } else {
            found->second += value;
        }
    }
}

void add_sources(std::vector<SourceFigures>& into, const std::vector<SourceFigures>& from) {
    for (const SourceFigures& entry : from) {
        const auto found = std::find_if(into.begin(), into.end(),
                                        [&entry](const SourceFigures& held) { return held.id == entry.id; });
        if (found == into.end()) {
            into.push_back(entry);
        } else {
            add_figures(*found, entry);
        }
    }
    std::sort(into.begin(), into.end(),
              [](const SourceFigures& a, const SourceFigures& b) { return a.id < b.id; });
}

}  // namespace

void add_to_tally(RenderReport& tally, const RenderReport& report) {
    tally.window_s += report.window_s;
    add_labels(tally.phase_times, report.phase_times);
    add_labels(tally.scene_draw_times, report.scene_draw_times);
    add_timings(tally.source_work, report.source_work);
    add_timings(tally.source_other, report.source_other);
    tally.frames += report.frames;
    tally.readback_wait_ms += report.readback_wait_ms;
    tally.flag = report.flag;
    add_sources(tally.web_pages, report.web_pages);
    add_sources(tally.captures, report.captures);
    add_sources(tally.media, report.media);
}

}  // namespace tandra::render
