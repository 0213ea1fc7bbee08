// The main canvas's frame rate and frame time between the controller's readings of the clock's
// counters.

#include "control/controller/draw_rate.h"

#include <gtest/gtest.h>

#include <vector>

#include "json/text_reader.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

TEST(DrawRate, FramesASecondAndTheTimeOfEachBetweenTheLastTwoReadings) {
    struct Reading {
        ProgramCounts counts;
        std::chrono::milliseconds at;
        std::optional<double> rate;  // after it
        std::optional<double> frame_ms;
    };
    const std::vector<Reading> readings = {
        {{100, 100, 400}, 0ms, std::nullopt, std::nullopt},  // one reading tells neither
        {{130, 130, 520}, 1000ms, 30.0, 4.0},
        {{130, 130, 520}, 1200ms, 30.0, 4.0},  // too soon after the last that counted: passed over
        // 60 frames over the two seconds since 1000 ms, in a heavier scene.
        {{190, 190, 1120}, 3000ms, 30.0, 10.0},
        {{190, 190, 1120}, 4000ms, 0.0, std::nullopt},  // the clock stood still
        {{5, 5, 20}, 5000ms, std::nullopt, std::nullopt},  // a new renderer counts from zero
        {{65, 65, 170}, 7000ms, 30.0, 2.5},
        // A tick ended after its frame was counted: the time is per tick of work.
        {{125, 124, 288}, 8000ms, 60.0, 2.0},
        {{185, 120, 300}, 9000ms, std::nullopt, std::nullopt},  // the ticks' count went back
    };
    DrawRateMeter meter;
    const DrawRateMeter::TimePoint start{};
    for (const Reading& reading : readings) {
        meter.sample(reading.counts, start + reading.at);
        EXPECT_EQ(meter.rate(), reading.rate) << reading.counts.frames << " at " << reading.at.count();
        EXPECT_EQ(meter.frame_ms(), reading.frame_ms)
            << reading.counts.steps << " ticks of " << reading.counts.step_ms << " ms at "
            << reading.at.count();
    }
}

TEST(DrawRate, CountsTheClocksFramesWhetherOrNotTheyDrewAPicture) {
    struct Case {
        const char* stats;
        uint64_t frames;
        uint64_t steps;
        double step_ms;
    };
    const std::vector<Case> cases = {
        // A still canvas, or a preview drawn straight to its window: few pictures, every tick a
        // frame all the same, and its time.
        {R"({"rendered": 2, "record_renders": 0, "idle": 1290, "ticks": 1300, "steps": 1300,
             "step_ms": 2015.5, "timed": 2, "frame_ms": 24.6})",
         1300, 1300, 2015.5},
        {R"({"rendered": 1180, "record_renders": 20, "ticks": 1200, "lagged": 40, "steps": 1199,
             "step_ms": 6000})",
         1200, 1199, 6000},
        {R"({"rendered": 7})", 0, 0, 0},
        {R"({"ticks": 1.5, "steps": 3, "step_ms": null})", 0, 3, 0},
        {R"({"ticks": -2, "steps": -2, "step_ms": "5"})", 0, 0, 0},
        {R"({})", 0, 0, 0},
        {"null", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ProgramCounts counts = program_counts(json::parse_json_value(c.stats).value());
        EXPECT_EQ(counts.frames, c.frames) << c.stats;
        EXPECT_EQ(counts.steps, c.steps) << c.stats;
        EXPECT_EQ(counts.step_ms, c.step_ms) << c.stats;
    }
}

}  // namespace
}  // namespace tandra::control
