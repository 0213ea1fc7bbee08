#include "clock/sources/capture_health_step.h"

#include <gtest/gtest.h>

#include "clock/program_frame_step.h"
#include "clock/tests/clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

CaptureSample desk_capture(uint64_t pictures) {
    CaptureSample sample;
    sample.id.bytes[15] = 4;
    sample.name = "Desk";
    sample.kind = "display";
    sample.pictures = pictures;
    sample.on_program = true;
    return sample;
}

// The health of the captures follows drawn frames only: a failed drawing leaves it alone.
TEST(CaptureHealthStep, OnlyASuccessfulDrawingUpdatesTheCaptures) {
    ClockRig rig;
    rig.link();
    rig.renderer->captures = {desk_capture(10)};
    rig.renderer->failure = "device lost";
    ASSERT_FALSE(draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36));
    EXPECT_EQ(rig.renderer->capture_asks, 0);
    EXPECT_FALSE(rig.shared.capture_health.lenient()->last_update);

    rig.renderer->failure.clear();
    ASSERT_TRUE(draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36));
    EXPECT_EQ(rig.renderer->capture_asks, 1);
    {
        auto health = rig.shared.capture_health.lenient();
        EXPECT_EQ(health->last_update, capture_instant(rig.clock.now()));
        EXPECT_EQ(health->canvas_fps, 30);
        ASSERT_EQ(health->tracked.size(), 1u);
        EXPECT_EQ(health->tracked.begin()->second.name, "Desk");
        EXPECT_EQ(health->kinds.at(desk_capture(0).id), "display");
    }

    // Within half a second of an update the renderer is not asked at all.
    rig.clock.advance_ns(400'000'000);
    ASSERT_TRUE(draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36));
    EXPECT_EQ(rig.renderer->capture_asks, 1);
    rig.clock.advance_ns(100'000'000);
    ASSERT_TRUE(draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36));
    EXPECT_EQ(rig.renderer->capture_asks, 2);
}

// A capture falling behind has the card asked about, by the name of the card drawn on.
TEST(CaptureHealthStep, TheCardIsReadByTheAdapterName) {
    ClockRig rig;
    rig.link();
    DrawingAdapter card;
    card.name = "Radeon Test";
    *rig.shared.adapter.strict() = card;
    std::vector<std::string> asked;
    rig.shared.read_gpu = [&asked](std::string_view adapter) {
        asked.emplace_back(adapter);
        return GpuReading{97.0, std::nullopt, 0};
    };
    rig.renderer->captures = {desk_capture(10)};  // no new pictures at all
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36));
        rig.clock.advance_ns(600'000'000);
    }
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "Radeon Test");
    EXPECT_EQ(rig.shared.capture_health.lenient()->tracked.begin()->second.fresh_fps, 0.0);
}

}  // namespace
}  // namespace tandra::clock
