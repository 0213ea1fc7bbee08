#include "clock/renderer/renderer_stats.h"

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "answers/reply_steps/capture_health_report.h"
#include "base/window_thread.h"
#include "clock/renderer/gpu_priority.h"
#include "clock/renderer_jobs.h"
#include "render/frame/statistics/render_reporting.h"
#include "render/frame/statistics/report_tally.h"

namespace tandra {

namespace {

json::Value duration(double ms) {
    return std::isfinite(ms) ? json::Value(ms) : json::Value();
}

// The render supervisor's recovery state.
json::Value recovery_state(const RenderHealth& health) {
    struct Visit {
        json::Value operator()(const render_health::Healthy&) const {
            return json::Object{{"state", "ok"}};
        }
        json::Value operator()(const render_health::Recovering& r) const {
            return json::Object{{"attempt", uint64_t{r.attempt}},
                                {"of", uint64_t{r.of}},
                                {"reason", r.reason},
                                {"state", "recovering"}};
        }
        json::Value operator()(const render_health::Recovered& r) const {
            return json::Object{{"at", r.at_ms}, {"reason", r.reason}, {"state", "recovered"}};
        }
        json::Value operator()(const render_health::Ended& r) const {
            return json::Object{{"at", r.at_ms}, {"reason", r.reason}, {"state", "ended"}};
        }
    };
    return std::visit(Visit{}, health);
}

// The device's counts; {} from a renderer that keeps none.
json::Value device_health_counts(const std::optional<render::DeviceHealthCounts>& counts) {
    if (!counts) {
        return json::Object{};
    }
    return json::Object{{"downscaled", counts->downscaled},
                        {"frames_dropped", counts->frames_dropped},
                        {"last", counts->last},
                        {"left_out", counts->left_out},
                        {"other_errors", counts->other_errors},
                        {"out_of_memory", counts->out_of_memory}};
}

json::Value timed_labels(const render::TimedLabels& labels) {
    json::Array out;
    for (const auto& [label, ms] : labels) {
        out.push_back(json::Object{{"label", label}, {"ms", duration(ms)}});
    }
    return out;
}

json::Value source_timings(const std::vector<std::pair<Uuid, render::SourceTiming>>& timings) {
    json::Array out;
    for (const auto& [id, timing] : timings) {
        out.push_back(json::Object{
            {"id", uuid_text(id)}, {"ms", duration(timing.ms)}, {"name", timing.name}});
    }
    return out;
}

// An entry's figures and texts as members, with its name and its detail under `detail`.
json::Object figures_object(const render::SourceFigures& entry, std::string_view detail) {
    json::Object object;
    for (const auto& [name, value] : entry.figures) {
        object.insert_or_assign(name, duration(value));
    }
    for (const auto& [name, text] : entry.texts) {
        object.insert_or_assign(name, text);
    }
    object.insert_or_assign(std::string(detail), entry.detail);
    object.insert_or_assign("name", entry.name);
    return object;
}

// Each entry's figures and texts beside its id and name; `detail` names its detail text.
json::Value source_figures(const std::vector<render::SourceFigures>& entries,
                           std::string_view detail) {
    json::Array out;
    for (const render::SourceFigures& entry : entries) {
        json::Object object = figures_object(entry, detail);
        object.insert_or_assign("id", uuid_text(entry.id));
        out.push_back(std::move(object));
    }
    return out;
}

// What the renderer tells of itself between two ticks; not answered when the clock thread did
// not hand it over in time.
struct RendererSide {
    bool answered = false;
    std::optional<render::RenderReport> report;
    std::optional<render::DeviceHealthCounts> device;
};

// What is answered when nothing is known of the renderer's side.
RendererSide answered_empty() {
    RendererSide side;
    side.answered = true;
    return side;
}

// The window thread never waits for the clock: it is answered with what is known already.
std::chrono::milliseconds patience_here(std::chrono::milliseconds patience) {
    return on_window_thread() ? std::chrono::milliseconds(0) : patience;
}

// Whether this asker posts a job: one that does not wait posts none while an earlier such job
// has not run, so a clock held up for minutes finds one, not one per ask.
bool posts(std::chrono::milliseconds patience, std::atomic<bool>& posted) {
    return patience > std::chrono::milliseconds(0) || !posted.exchange(true);
}

// Taken on the clock thread, which owns the renderer; waits for it no longer than `patience`.
RendererSide take_report_on_clock_thread(clock::ClockShared& shared,
                                         std::chrono::milliseconds patience) {
    if (!clock::renderer_may_answer(shared)) {
        return answered_empty();
    }
    patience = patience_here(patience);
    if (!posts(patience, shared.report_posted)) {
        return {};
    }
    auto answer = std::make_shared<std::promise<RendererSide>>();
    std::future<RendererSide> future = answer->get_future();
    shared.renderer_jobs.strict()->push_back([answer, &shared](clock::ProgramRenderer* renderer) {
        shared.report_posted = false;
        RendererSide side = answered_empty();
        try {
            if (auto* reporting = dynamic_cast<render::RenderReporting*>(renderer)) {
                side.report = reporting->take_render_report();
                side.device = reporting->device_health();
            }
            if (side.report) {
                // Whoever took the report, and whether or not they still wait for it, the
                // pipeline figures of the longer period see it.
                auto period = shared.period_report.strict();
                if (!*period) {
                    *period = std::make_shared<render::RenderReport>();
                }
                render::add_to_tally(**period, *side.report);
            }
        } catch (const std::exception&) {
            side = answered_empty();  // the answer says neither is known
        }
        answer->set_value(std::move(side));
    });
    if (future.wait_for(patience) != std::future_status::ready) {
        return {};
    }
    return future.get();
}

// Measured on the clock thread, which owns the renderer's tables; the last measurement stays
// for whoever does not wait for the next one.
std::string take_memory_on_clock_thread(clock::ClockShared& shared,
                                        std::chrono::milliseconds patience) {
    if (!clock::renderer_may_answer(shared)) {
        return {};
    }
    patience = patience_here(patience);
    if (!posts(patience, shared.memory_posted)) {
        return *shared.memory_report.strict();
    }
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> future = answer->get_future();
    shared.renderer_jobs.strict()->push_back([answer, &shared](clock::ProgramRenderer* renderer) {
        shared.memory_posted = false;
        std::string text;
        try {
            if (auto* reporting = dynamic_cast<render::RenderReporting*>(renderer)) {
                text = reporting->memory_report_text();
            }
            *shared.memory_report.strict() = text;
        } catch (const std::exception&) {
            text.clear();  // not known
        }
        answer->set_value(std::move(text));
    });
    if (future.wait_for(patience) != std::future_status::ready) {
        return *shared.memory_report.strict();
    }
    return future.get();
}

double figure(const render::SourceFigures& entry, std::string_view name) {
    for (const auto& [held, value] : entry.figures) {
        if (held == name) {
            return value;
        }
    }
    return 0;
}

std::string text_of(const render::SourceFigures& entry, std::string_view name) {
    for (const auto& [held, text] : entry.texts) {
        if (held == name) {
            return text;
        }
    }
    return {};
}

json::Value label_pairs(const render::TimedLabels& labels) {
    json::Array out;
    for (const auto& [label, ms] : labels) {
        out.push_back(json::Array{label, duration(ms)});
    }
    return out;
}


}  // namespace

json::Value render_report_json(const render::RenderReport& report) {
    return json::Object{
        {"captures", source_figures(report.captures, "path")},
        {"flag", uint64_t{report.flag}},
        {"frames", report.frames},
        {"labelled", timed_labels(report.scene_draw_times)},
        {"media", source_figures(report.media, "item")},
        {"phases", timed_labels(report.phase_times)},
        {"readback_wait_ms", duration(report.readback_wait_ms)},
        {"source_other", source_timings(report.source_other)},
        {"source_work", source_timings(report.source_work)},
        {"web", source_figures(report.web_pages, "path")},
        {"window_s", duration(report.window_s)},
    };
}

json::Value renderer_stats(clock::ClockShared& shared, std::chrono::milliseconds patience) {
    // Taken first: the copies below are then as new as the report.
    const RendererSide side = take_report_on_clock_thread(shared, patience);
    const clock::ClockStats s = *shared.stats.strict();
    const RenderHealth health = shared.supervisor.render_health.get();
    return json::Object{
        {"caught_up", s.caught_up},
        {"captures",
         capture_health_report(*shared.capture_health.lenient(), std::chrono::steady_clock::now())},
        {"encode_ms", duration(s.encode_ms)},
        {"frame_max_ms", duration(s.frame_max_ms)},
        {"frame_ms", duration(s.frame_ms)},
        {"gpu", device_health_counts(side.device)},
        {"gpu_ms", duration(s.gpu_ms)},
        {"idle", s.idle},
        {"lagged", s.lagged},
        {"output_frames", s.output_frames},
        {"output_lagged", s.output_lagged},
        {"readback_collected", s.readback_collected},
        {"readback_wait_max_ms", duration(s.readback_wait_max_ms)},
        {"readback_wait_ms", duration(s.readback_wait_ms)},
        {"readback_waits", s.readback_waits},
        {"record_renders", s.record_renders},
        {"render", recovery_state(health)},
        {"rendered", s.rendered},
        {"report", side.report ? render_report_json(*side.report) : json::Value()},
        {"sleeps", s.sleeps},
        {"step_max_ms", duration(s.step_max_ms)},
        {"step_ms", duration(s.step_ms)},
        {"steps", s.steps},
        {"steps_over", s.steps_over},
        {"ticks", s.ticks},
        {"timed", s.timed},
        {"vcam_renders", s.vcam_renders},
        {"wait_max_ms", duration(s.wait_max_ms)},
        {"wait_ms", duration(s.wait_ms)},
        {"woke_late_max_ms", duration(s.woke_late_max_ms)},
        {"woke_late_ms", duration(s.woke_late_ms)},
    };
}

namespace {

// The pipelines of the period the taken reports add up to, which this starts anew.
json::Value period_figures(clock::ClockShared& shared) {
    std::shared_ptr<render::RenderReport> taken = std::exchange(*shared.period_report.strict(), nullptr);
    const render::RenderReport period = taken ? *taken : render::RenderReport{};
    json::Array web;
    json::Array web_paused;
    for (const render::SourceFigures& page : period.web_pages) {
        if (figure(page, "drawn") + figure(page, "uploaded") > 0) {
            web.push_back(figures_object(page, "path"));
        } else {
            web_paused.push_back(page.name);
        }
    }
    json::Array screens;
    json::Array screens_idle;
    for (const render::SourceFigures& capture : period.captures) {
        const double grabbed = figure(capture, "taken");
        const double shown = figure(capture, "shown");
        if (grabbed + shown <= 0) {
            screens_idle.push_back(capture.name);
            continue;
        }
        json::Object object = figures_object(capture, "path");
        object.insert_or_assign("grabbed", grabbed);
        object.insert_or_assign("uploaded", shown);
        object.insert_or_assign("mode", text_of(capture, "demand"));
        screens.push_back(std::move(object));
    }
    json::Array media;
    for (const render::SourceFigures& player : period.media) {
        media.push_back(figures_object(player, "path"));
    }
    return json::Object{
        {"frames", period.frames},
        {"known", taken != nullptr},
        {"gpu_ms", duration(period.readback_wait_ms)},
        {"gpu_priority", std::string(gpu_priority_name(gpu_priority_mode()))},
        {"items", label_pairs(period.scene_draw_times)},
        {"media", std::move(media)},
        {"screens", std::move(screens)},
        {"screens_idle", std::move(screens_idle)},
        {"secs", duration(period.window_s)},
        {"stages", label_pairs(period.phase_times)},
        {"web", std::move(web)},
        {"web_paused", std::move(web_paused)},
    };
}

}  // namespace

json::Value pipeline_stats(clock::ClockShared& shared, std::chrono::milliseconds patience) {
    take_report_on_clock_thread(shared, patience);
    return period_figures(shared);
}

json::Value perf_report(clock::ClockShared& shared, std::chrono::milliseconds patience) {
    const RendererSide side = take_report_on_clock_thread(shared, patience);
    if (!side.answered || !side.report) {
        return json::Object{};
    }
    return period_figures(shared);
}

std::string memory_stats(clock::ClockShared& shared, std::chrono::milliseconds patience) {
    std::string text = take_memory_on_clock_thread(shared, patience);
    return text.empty() ? std::string("{}") : text;
}

}  // namespace tandra
