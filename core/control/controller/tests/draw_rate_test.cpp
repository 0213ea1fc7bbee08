// The main canvas's drawing rate between the controller's readings of the clock's counters.

#include "control/controller/draw_rate.h"

#include <gtest/gtest.h>

#include <vector>

#include "json/text_reader.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;

TEST(DrawRate, PicturesASecondBetweenTheLastTwoReadings) {
    struct Reading {
        uint64_t drawn;
        std::chrono::milliseconds at;
        std::optional<double> rate;  // after it
    };
    const std::vector<Reading> readings = {
        {100, 0ms, std::nullopt},  // one reading tells no rate
        {130, 1000ms, 30.0},
        {130, 1200ms, 30.0},        // too soon after the last that counted: passed over
        {190, 3000ms, 30.0},        // 60 over the two seconds since 1000 ms
        {190, 4000ms, 0.0},         // nothing drawn
        {5, 5000ms, std::nullopt},  // a new renderer counts from zero: measured anew
        {65, 7000ms, 30.0},
    };
    DrawRateMeter meter;
    const DrawRateMeter::TimePoint start{};
    for (const Reading& reading : readings) {
        meter.sample(reading.drawn, start + reading.at);
        EXPECT_EQ(meter.rate(), reading.rate) << reading.drawn << " at " << reading.at.count();
    }
}

TEST(DrawRate, CountsThePicturesDrawnForThePreviewAndForTheOutputsAlone) {
    const auto drawings = [](const char* text) {
        return main_canvas_drawings(json::parse_json_value(text).value());
    };
    EXPECT_EQ(drawings(R"({"rendered": 1180, "record_renders": 20, "ticks": 1300})"), 1200u);
    EXPECT_EQ(drawings(R"({"rendered": 7})"), 7u);
    EXPECT_EQ(drawings(R"({})"), 0u);
    EXPECT_EQ(drawings(R"({"rendered": 1.5, "record_renders": -2})"), 0u);
    EXPECT_EQ(drawings("null"), 0u);
}

}  // namespace
}  // namespace tandra::control
