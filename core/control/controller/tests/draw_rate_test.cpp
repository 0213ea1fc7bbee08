// The main canvas's frame rate between the controller's readings of the clock's counters.

#include "control/controller/draw_rate.h"

#include <gtest/gtest.h>

#include <vector>

#include "json/text_reader.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

TEST(DrawRate, FramesASecondBetweenTheLastTwoReadings) {
    struct Reading {
        uint64_t frames;
        std::chrono::milliseconds at;
        std::optional<double> rate;  // after it
    };
    const std::vector<Reading> readings = {
        {100, 0ms, std::nullopt},  // one reading tells no rate
        {130, 1000ms, 30.0},
        {130, 1200ms, 30.0},        // too soon after the last that counted: passed over
        {190, 3000ms, 30.0},        // 60 over the two seconds since 1000 ms
        {190, 4000ms, 0.0},         // the clock stood still
        {5, 5000ms, std::nullopt},  // a new renderer counts from zero: measured anew
        {65, 7000ms, 30.0},
    };
    DrawRateMeter meter;
    const DrawRateMeter::TimePoint start{};
    for (const Reading& reading : readings) {
        meter.sample(reading.frames, start + reading.at);
        EXPECT_EQ(meter.rate(), reading.rate) << reading.frames << " at " << reading.at.count();
    }
}

TEST(DrawRate, CountsTheClocksFramesWhetherOrNotTheyDrewAPicture) {
    struct Case {
        const char* stats;
        uint64_t frames;
    };
    const std::vector<Case> cases = {
        // A still canvas, or a preview drawn straight to its window: few pictures, every tick a
        // frame all the same.
        {R"({"rendered": 2, "record_renders": 0, "idle": 1290, "ticks": 1300})", 1300},
        {R"({"rendered": 1180, "record_renders": 20, "ticks": 1200, "lagged": 40})", 1200},
        {R"({"rendered": 7})", 0},
        {R"({"ticks": 1.5})", 0},
        {R"({"ticks": -2})", 0},
        {R"({})", 0},
        {"null", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(program_frames(json::parse_json_value(c.stats).value()), c.frames) << c.stats;
    }
}

}  // namespace
}  // namespace tandra::control
