#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "render/frame/statistics/render_report.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

TEST(RenderReport, EachReportCoversTheTimeSinceTheOneBefore) {
    RendererStatistics statistics;
    const auto start = std::chrono::steady_clock::time_point{} + 100s;
    statistics.phase_times = {{"images", 3}, {"draw", 9}};
    statistics.frames = 12;
    statistics.readback_wait_ms = 4.5;
    statistics.flag = 1;
    statistics.source_work[Uuid{{2}}] = {"Camera", 1.5};
    RenderReport first = take_render_report(statistics, start, {});
    EXPECT_EQ(first.window_s, 0);
    EXPECT_EQ(first.phase_times, (TimedLabels{{"draw", 9}, {"images", 3}}));
    EXPECT_EQ(first.frames, 12u);
    EXPECT_EQ(first.readback_wait_ms, 4.5);
    EXPECT_EQ(first.flag, 1);
    ASSERT_EQ(first.source_work.size(), 1u);
    EXPECT_EQ(first.source_work[0].second.name, "Camera");

    RenderReport second = take_render_report(statistics, start + 2500ms, {});
    EXPECT_DOUBLE_EQ(second.window_s, 2.5);
    EXPECT_TRUE(second.phase_times.empty());  // no frame in between
    EXPECT_EQ(second.frames, 0u);
    EXPECT_TRUE(second.source_work.empty());
}

TEST(RenderReport, OnlyTheBusiestPhasesAndSceneDrawsAreKeptBusiestFirst) {
    RendererStatistics phases;
    for (int i = 0; i < 20; ++i) {
        phases.phase_times["phase " + std::to_string(i)] = i;
    }
    phases.phase_times["broken"] = std::nan("");
    const TimedLabels kept = take_render_report(phases, {}, {}).phase_times;
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept[0].first, "broken");  // a positive NaN orders above every number
    EXPECT_EQ(kept[1], (std::pair<std::string, double>{"phase 19", 19}));
    EXPECT_EQ(kept[15], (std::pair<std::string, double>{"phase 5", 5}));

    RendererStatistics statistics;
    for (int i = 0; i < 10; ++i) {
        statistics.scene_draw_times["draw: Scene " + std::to_string(i)] = 10 - i;
    }
    const RenderReport report = take_render_report(statistics, {}, {});
    ASSERT_EQ(report.scene_draw_times.size(), 8u);
    EXPECT_EQ(report.scene_draw_times.front().first, "draw: Scene 0");
    EXPECT_EQ(report.scene_draw_times.back().first, "draw: Scene 7");
}

TEST(RenderReport, SourcesAreMergedByIdAndPagesNameHowTheyAreDrawn) {
    EXPECT_EQ(page_drawing_mode(true), "gpu");
    EXPECT_EQ(page_drawing_mode(false), "cpu");
    EXPECT_EQ(page_drawing_mode(std::nullopt), "cpu");
    ReportSources sources;
    sources.web_pages = [] {
        return std::vector<SourceFigures>{
            {Uuid{{9}}, "Chat", page_drawing_mode(true), {}, {}},
            {Uuid{{3}}, "Alerts", page_drawing_mode(false), {}, {}},
            {Uuid{{9}}, "Chat", page_drawing_mode(true), {{"fps", 30}}, {}}};
    };
    RendererStatistics statistics;
    const RenderReport report = take_render_report(statistics, {}, sources);
    ASSERT_EQ(report.web_pages.size(), 2u);
    EXPECT_EQ(report.web_pages[0].name, "Alerts");
    EXPECT_EQ(report.web_pages[0].detail, "cpu");
    EXPECT_EQ(report.web_pages[1].detail, "gpu");
    EXPECT_EQ(report.web_pages[1].figures.size(), 1u);
}

}  // namespace
}  // namespace tandra::render
