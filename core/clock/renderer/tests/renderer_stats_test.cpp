#include "clock/renderer/renderer_stats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "clock/renderer_jobs.h"
#include "render/frame/statistics/render_reporting.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

TEST(RendererStats, CountersAreCopiedAndDurationsThatAreNotFiniteAreNull) {
    clock::ClockShared shared;
    {
        auto s = shared.stats.strict();
        s->ticks = 30;
        s->output_frames = 29;
        s->wait_ms = 1.5;
        s->wait_max_ms = std::numeric_limits<double>::quiet_NaN();
        s->frame_ms = std::numeric_limits<double>::infinity();
    }
    EXPECT_EQ(json::to_compact_text(renderer_stats(shared)),
              "{\"captures\":{\"canvas_fps\":null,\"items\":[],\"notice\":null},\"caught_up\":0,"
              "\"encode_ms\":0.0,"
              "\"frame_max_ms\":0.0,\"frame_ms\":null,\"gpu\":{},\"gpu_ms\":0.0,\"idle\":0,"
              "\"lagged\":0,\"output_frames\":29,\"output_lagged\":0,\"readback_collected\":0,"
              "\"readback_wait_max_ms\":0.0,\"readback_wait_ms\":0.0,\"readback_waits\":0,"
              "\"record_renders\":0,\"render\":{\"state\":\"ok\"},\"rendered\":0,\"report\":null,"
              "\"sleeps\":0,"
              "\"step_max_ms\":0.0,\"step_ms\":0.0,\"steps\":0,\"steps_over\":0,\"ticks\":30,"
              "\"timed\":0,\"vcam_renders\":0,\"wait_max_ms\":null,\"wait_ms\":1.5,"
              "\"woke_late_max_ms\":0.0,\"woke_late_ms\":0.0}");
}

// The captures' health is what the clock's last update left, read at the time of the answer.
TEST(RendererStats, CapturesAreTheLastUpdatesHealth) {
    clock::ClockShared shared;
    {
        auto health = shared.capture_health.lenient();
        health->last_update = std::chrono::steady_clock::now();
        health->canvas_fps = 59.94;
        TrackedCapture capture;
        capture.id.bytes[15] = 1;
        capture.name = "Desk";
        capture.fresh_fps = 60;
        health->tracked.emplace(capture.id, capture);
        health->kinds.emplace(capture.id, "display");
    }
    EXPECT_EQ(json::to_compact_text(*renderer_stats(shared).find("captures")),
              R"({"canvas_fps":59.9,"items":[{"fresh_fps":60.0,)"
              R"("id":"00000000-0000-0000-0000-000000000001","kind":"display","name":"Desk",)"
              R"("on_program":false,"starved":false,"starved_ms":0,"why":null}],"notice":null})");
}

TEST(RendererStats, TheRenderMemberIsTheSupervisorsRecoveryState) {
    struct Case {
        RenderHealth health;
        std::string render;
    };
    const std::vector<Case> cases = {
        {render_health::Healthy{}, R"({"state":"ok"})"},
        {render_health::Recovering{"the graphics device was lost: reset", 2, 3},
         R"({"attempt":2,"of":3,"reason":"the graphics device was lost: reset","state":"recovering"})"},
        {render_health::Recovered{"lost", 1'700'000'000'123},
         R"({"at":1700000000123,"reason":"lost","state":"recovered"})"},
        {render_health::Ended{"gone", -5}, R"({"at":-5,"reason":"gone","state":"ended"})"},
    };
    for (const Case& c : cases) {
        clock::ClockShared shared;
        shared.supervisor.render_health.set(c.health);
        const json::Value stats = renderer_stats(shared);
        const json::Value* render = stats.find("render");
        ASSERT_TRUE(render);
        EXPECT_EQ(json::to_compact_text(*render), c.render);
    }
}

// A renderer that draws nothing and keeps no statistics.
struct PlainRenderer final : clock::ProgramRenderer {
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("nothing drawn");
    }
};

TEST(RendererStats, TheReportIsNullWhenTheRendererKeepsNoStatisticsOrTheClockDoesNotAnswer) {
    for (const bool clock_runs_jobs : {true, false}) {
        clock::ClockShared shared;
        *shared.renderer_slot.lenient() = std::make_unique<PlainRenderer>();
        std::jthread clock_side;
        if (clock_runs_jobs) {
            clock_side = std::jthread([&shared](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    clock::run_renderer_jobs(shared);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        const json::Value stats =
            renderer_stats(shared, clock_runs_jobs ? std::chrono::milliseconds(hang_limit)
                                                   : std::chrono::milliseconds(1));
        const json::Value* report = stats.find("report");
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->is_null()) << json::to_compact_text(*report);
        EXPECT_EQ(shared.renderer_jobs.strict()->empty(), clock_runs_jobs)
            << "the report is asked of the clock thread";
        // The other members are answered all the same.
        EXPECT_NE(stats.find("ticks"), nullptr);
    }
}

// A renderer whose device met trouble: its counts come with the report, taken on the clock thread.
struct TroubledRenderer final : clock::ProgramRenderer, render::RenderReporting {
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("nothing drawn");
    }
    render::RenderReport take_render_report() override { return {}; }
    std::optional<render::DeviceHealthCounts> device_health() const override {
        return render::DeviceHealthCounts{.out_of_memory = 3,
                                          .downscaled = 2,
                                          .left_out = 1,
                                          .frames_dropped = 4,
                                          .other_errors = 5,
                                          .last = "a \"video frame\" didn't fit"};
    }
};

TEST(RendererStats, TheGpuMemberIsTheDevicesCountsOrEmptyWithoutThem) {
    for (const bool troubled : {true, false}) {
        clock::ClockShared shared;
        if (troubled) {
            *shared.renderer_slot.lenient() = std::make_unique<TroubledRenderer>();
        } else {
            *shared.renderer_slot.lenient() = std::make_unique<PlainRenderer>();
        }
        std::jthread clock_side([&shared](std::stop_token stop) {
            while (!stop.stop_requested()) {
                clock::run_renderer_jobs(shared);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const json::Value stats = renderer_stats(shared, std::chrono::milliseconds(hang_limit));
        EXPECT_EQ(json::to_compact_text(*stats.find("gpu")),
                  troubled ? R"({"downscaled":2,"frames_dropped":4,"last":"a \"video frame\" didn't fit",)"
                             R"("left_out":1,"other_errors":5,"out_of_memory":3})"
                           : "{}");
    }
}

// A renderer whose reports are scripted: each take hands over the next one.
struct ScriptedRenderer final : clock::ProgramRenderer, render::RenderReporting {
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("nothing drawn");
    }
    render::RenderReport take_render_report() override {
        if (reports.empty()) {
            return {};
        }
        render::RenderReport next = std::move(reports.front());
        reports.erase(reports.begin());
        return next;
    }
    std::vector<render::RenderReport> reports;
};

render::RenderReport second_of(uint64_t frames, double page_drawn, double copy_max_ms,
                               double taken) {
    render::RenderReport report;
    report.window_s = 1;
    report.frames = frames;
    report.readback_wait_ms = 2;
    report.phase_times = {{"draw", 3.0 * frames}, {"images", 1}};
    report.scene_draw_times = {{"draw: Main", 2.0 * frames}};
    report.web_pages = {{Uuid{{1}}, "Chat", "cpu", {{"drawn", page_drawn}, {"uploaded", page_drawn},
                                                    {"copy_max_ms", copy_max_ms}}, {}},
                        {Uuid{{2}}, "Hidden", "gpu", {{"drawn", 0}, {"uploaded", 0}}, {}}};
    report.captures = {{Uuid{{3}}, "Desk", "cpu", {{"taken", taken}, {"shown", taken}},
                        {{"demand", "full"}}}};
    return report;
}

// The status bar takes the renderer's report every second; the minute's figures still hold every
// second of it, and the next minute starts from nothing.
TEST(RendererStats, ThePipelineFiguresAddUpEveryReportTakenSinceTheyWereLastRead) {
    clock::ClockShared shared;
    auto renderer = std::make_unique<ScriptedRenderer>();
    renderer->reports = {second_of(60, 10, 4, 30), second_of(59, 20, 9, 30), second_of(61, 5, 1, 0)};
    *shared.renderer_slot.lenient() = std::move(renderer);
    std::jthread clock_side([&shared](std::stop_token stop) {
        while (!stop.stop_requested()) {
            clock::run_renderer_jobs(shared);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto patience = std::chrono::milliseconds(hang_limit);
    // Two reads of the status bar take the first two seconds.
    ASSERT_FALSE(renderer_stats(shared, patience).find("report")->is_null());
    ASSERT_FALSE(renderer_stats(shared, patience).find("report")->is_null());
    const json::Value minute = pipeline_stats(shared, patience);
    EXPECT_EQ(json::to_compact_text(*minute.find("frames")), "180");
    EXPECT_EQ(json::to_compact_text(*minute.find("secs")), "3.0");
    EXPECT_EQ(json::to_compact_text(*minute.find("gpu_ms")), "6.0");
    EXPECT_EQ(json::to_compact_text(*minute.find("stages")), R"([["draw",540.0],["images",3.0]])");
    EXPECT_EQ(json::to_compact_text(*minute.find("items")), R"([["draw: Main",360.0]])");
    EXPECT_EQ(json::to_compact_text(*minute.find("web")),
              R"([{"copy_max_ms":9.0,"drawn":35.0,"name":"Chat","path":"cpu","uploaded":35.0}])");
    EXPECT_EQ(json::to_compact_text(*minute.find("web_paused")), R"(["Hidden"])");
    EXPECT_EQ(json::to_compact_text(*minute.find("screens")),
              R"([{"demand":"full","grabbed":60.0,"mode":"full","name":"Desk","path":"cpu",)"
              R"("shown":60.0,"taken":60.0,"uploaded":60.0}])");
    EXPECT_EQ(json::to_compact_text(*minute.find("screens_idle")), "[]");
    EXPECT_TRUE(minute.find("gpu_priority")->is_string());

    const json::Value next = pipeline_stats(shared, patience);
    EXPECT_EQ(json::to_compact_text(*next.find("frames")), "0");
    EXPECT_EQ(json::to_compact_text(*next.find("web")), "[]");
    EXPECT_EQ(json::to_compact_text(*next.find("stages")), "[]");
}

// The performance log's report is the pipeline figures, or {} when there is nothing to report
// or the clock thread does not hand the renderer's report over in time.
TEST(RendererStats, ThePerformanceReportIsThePipelineFiguresOrEmpty) {
    {
        clock::ClockShared shared;
        EXPECT_EQ(json::to_compact_text(perf_report(shared)), "{}") << "no renderer";
        *shared.renderer_slot.lenient() = std::make_unique<ScriptedRenderer>();
        EXPECT_EQ(json::to_compact_text(perf_report(shared, std::chrono::milliseconds(1))), "{}")
            << "a clock thread that never runs the renderer's jobs";
    }
    clock::ClockShared shared;
    auto renderer = std::make_unique<ScriptedRenderer>();
    renderer->reports = {second_of(60, 10, 4, 30)};
    *shared.renderer_slot.lenient() = std::move(renderer);
    std::jthread clock_side([&shared](std::stop_token stop) {
        while (!stop.stop_requested()) {
            clock::run_renderer_jobs(shared);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const json::Value report = perf_report(shared, std::chrono::milliseconds(hang_limit));
    EXPECT_EQ(json::to_compact_text(*report.find("frames")), "60");
    for (const char* member : {"secs", "stages", "items", "gpu_ms", "gpu_priority", "web",
                               "web_paused", "screens", "screens_idle", "media"}) {
        EXPECT_NE(report.find(member), nullptr) << member;
    }
    EXPECT_EQ(json::to_compact_text(*report.find("web_paused")), R"(["Hidden"])");
}

}  // namespace
}  // namespace tandra
