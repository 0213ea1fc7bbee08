// The program phases' part of the statistics report: the source pass's labelled times and picture
// intakes, and the players' and captures' own figures.

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "render/frame/program/program_phases.h"

namespace tandra::clock {
namespace {

// The pictures a source's step put on the card since the last report.
void add_intake_figures(render::SourceFigures& entry, const render::ScreenUploadRecord& intake) {
    entry.figures.emplace_back("shown", static_cast<double>(intake.uploaded));
    entry.figures.emplace_back("upload_bytes", static_cast<double>(intake.upload_bytes));
    entry.figures.emplace_back("upload_ms", intake.upload_ms);
    entry.figures.emplace_back("upload_max_ms", intake.upload_max_ms);
}

// A player's entry; none when it neither decoded nor showed anything since the last report.
std::optional<render::SourceFigures> player_entry(const FedSourceFigures& fed,
                                                  const render::ScreenUploadRecord* intake) {
    const uint64_t decoded = fed.figures ? fed.figures->made : 0;
    if (decoded == 0 && (intake == nullptr || intake->uploaded == 0)) {
        return std::nullopt;
    }
    render::SourceFigures entry{fed.source, fed.name, fed.figures ? fed.figures->item : "", {}, {}};
    entry.figures.emplace_back("decoded", static_cast<double>(decoded));
    add_intake_figures(entry, intake ? *intake : render::ScreenUploadRecord{});
    if (fed.figures && !fed.figures->decoder.empty()) {
        entry.texts.emplace_back("decoder", fed.figures->decoder);
        entry.texts.emplace_back("decoding_on", fed.figures->decodes_on_card ? "gpu" : "cpu");
    }
    return entry;
}

// A camera's or screen capture's entry. Its pictures go up from memory: its road is "cpu".
render::SourceFigures capture_entry(const FedSourceFigures& fed,
                                    const render::ScreenUploadRecord* intake) {
    render::SourceFigures entry{fed.source, fed.name, "cpu", {}, {}};
    if (fed.figures) {
        entry.figures.emplace_back("taken", static_cast<double>(fed.figures->made));
    }
    add_intake_figures(entry, intake ? *intake : render::ScreenUploadRecord{});
    if (fed.figures && !fed.figures->demand.empty()) {
        entry.texts.emplace_back("demand", fed.figures->demand);
    }
    return entry;
}

void add_times(render::TimeTable& into, render::TimeTable& from) {
    for (auto& [label, ms] : from) {
        into[label] += ms;
    }
    from = {};
}

template <typename Intakes>
void add_work_times(std::map<Uuid, render::SourceTiming>& into, const Intakes& intakes) {
    for (const auto& [id, intake] : intakes) {
        render::SourceTiming& timing = into[id];
        timing.name = intake.name;
        timing.ms += intake.upload_ms;
    }
}

}  // namespace

void ProgramPhases::move_counts(render::RendererStatistics& statistics) {
    render::RenderStats& counted = live_sources_.stats;
    add_times(statistics.scene_draw_times, counted.labelled_times_ms);
    add_times(statistics.phase_times, counted.stage_times_ms);
    add_work_times(statistics.source_work, counted.source_intake);
    add_work_times(statistics.source_other, counted.page_intake);
    reported_intake_ = std::exchange(counted.source_intake, {});
    counted.page_intake = {};
    counted.period_start = render::StatsClock::now();
}

render::ReportSources ProgramPhases::report_sources() {
    // The feeds' figures are taken once, for both lists.
    auto feeds = std::make_shared<std::optional<std::vector<FedSourceFigures>>>();
    auto taken = [this, feeds]() -> const std::vector<FedSourceFigures>& {
        if (!*feeds) {
            *feeds = live_feeds_.take_feed_figures(frame_time_ms_);
        }
        return **feeds;
    };
    auto intake_of = [this](const Uuid& id) -> const render::ScreenUploadRecord* {
        const auto found = reported_intake_.find(id);
        return found == reported_intake_.end() ? nullptr : &found->second;
    };
    render::ReportSources sources;
    // No source here shows a web page: that list stays empty.
    sources.captures = [taken, intake_of] {
        std::vector<render::SourceFigures> out;
        for (const FedSourceFigures& fed : taken()) {
            if (!fed.player) {
                out.push_back(capture_entry(fed, intake_of(fed.source)));
            }
        }
        return out;
    };
    sources.media = [taken, intake_of] {
        std::vector<render::SourceFigures> out;
        for (const FedSourceFigures& fed : taken()) {
            if (fed.player) {
                if (std::optional<render::SourceFigures> entry =
                        player_entry(fed, intake_of(fed.source))) {
                    out.push_back(std::move(*entry));
                }
            }
        }
        return out;
    };
    return sources;
}

}  // namespace tandra::clock
