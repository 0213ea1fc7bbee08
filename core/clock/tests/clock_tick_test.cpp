#include "clock/clock_tick.h"

#include <gtest/gtest.h>

#include "clock_fakes.h"
#include "clock/grid/frame_period.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;

TEST(ClockTick, ThirtyFramesCanvasRebasesTheGridAndFrameNumbersKeepCounting) {
    ClockRig rig;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    pacing.frame = 40;
    pacing.count = 5;
    pacing.rebase_on_draw = false;
    const GridInstant tick = rig.clock.now();
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(total_ns(pacing.period), 33'333'333u);
    EXPECT_EQ(pacing.start, tick);
    EXPECT_EQ(pacing.count, 1u);
    EXPECT_EQ(pacing.frame, 41u);
    ASSERT_EQ(rig.clock.slept.size(), 1u);
    EXPECT_EQ(total_ns(rig.clock.slept[0]), total_ns(tick) + 33'333'333u);

    rig.feed->snapshot.canvas->fps_numerator = 60000;
    rig.feed->snapshot.canvas->fps_denominator = 1001;
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(total_ns(pacing.period), 16'683'333u);
    EXPECT_EQ(total_ns(rig.clock.slept[1]), total_ns(pacing.start) + 16'683'333u);
}

TEST(ClockTick, ZeroOrImpossibleRatesKeepTheSeededPeriodAndSayItOnce) {
    for (const auto& [numerator, denominator] :
         {std::pair<uint32_t, uint32_t>{0, 1}, {30, 0}, {1, 4'294'967'295u}}) {
        ClockRig rig;
        rig.feed->snapshot.canvas->fps_numerator = numerator;
        rig.feed->snapshot.canvas->fps_denominator = denominator;
        rig.link();
        ClockPacing pacing = fresh_pacing(rig.clock);
        run_clock_tick(rig.shared, pacing, rig.clock);
        run_clock_tick(rig.shared, pacing, rig.clock);
        EXPECT_EQ(pacing.period, seed_period);
        EXPECT_EQ(pacing.frame, 2u);
        const bool refused = numerator != 0 && denominator != 0;
        EXPECT_EQ(rig.lines.size(), refused ? 1u : 0u) << numerator << "/" << denominator;
    }
}

TEST(ClockTick, ATickTwoAndAHalfPeriodsLateSkipsTwoGridPointsWithoutSleeping) {
    ClockRig rig;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    pacing.period = duration_from_ns(33'333'333);
    pacing.rebase_on_draw = false;
    rig.renderer->work_ns = 33'333'333 * 5 / 2 + 33'333'333;  // ends 2.5 periods past next
    run_clock_tick(rig.shared, pacing, rig.clock);
    const ClockStats stats = *rig.shared.stats.strict();
    EXPECT_EQ(stats.lagged, 2u);
    EXPECT_EQ(stats.sleeps, 0u);
    EXPECT_EQ(stats.steps_over, 1u);
    EXPECT_EQ(pacing.count, 3u);
    EXPECT_EQ(pacing.frame, 3u);
    EXPECT_TRUE(rig.clock.slept.empty());
}

TEST(ClockTick, ATickJustPastTheNextPointCatchesUpAndASleepThatOvershootsIsCounted) {
    ClockRig rig;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    pacing.period = duration_from_ns(33'333'333);
    pacing.rebase_on_draw = false;
    rig.renderer->work_ns = 33'333'333 + 1'000;
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.shared.stats.strict()->caught_up, 1u);

    rig.renderer->work_ns = 0;
    rig.clock.oversleep_ns = 2'000'000;
    run_clock_tick(rig.shared, pacing, rig.clock);
    const ClockStats stats = *rig.shared.stats.strict();
    EXPECT_EQ(stats.sleeps, 1u);
    EXPECT_DOUBLE_EQ(stats.woke_late_ms, 2.0);
    EXPECT_DOUBLE_EQ(stats.woke_late_max_ms, 2.0);
    EXPECT_EQ(stats.ticks, 2u);
}

TEST(ClockTick, WithoutACollectionATickOnlyWaitsTenMilliseconds) {
    ClockRig rig;
    ClockPacing pacing = fresh_pacing(rig.clock);
    const ClockPacing before = pacing;
    const GridInstant tick = rig.clock.now();
    run_clock_tick(rig.shared, pacing, rig.clock);
    ASSERT_EQ(rig.clock.slept.size(), 1u);
    EXPECT_EQ(total_ns(rig.clock.slept[0]), total_ns(tick) + 10'000'000u);
    EXPECT_EQ(pacing.count, before.count);
    EXPECT_EQ(pacing.frame, before.frame);
    EXPECT_EQ(*rig.shared.stats.strict(), ClockStats{});
    EXPECT_EQ(rig.renderer->draws, 0);
}

TEST(ClockTick, AnUnchangedProgramIsDrawnOnceThenCountedIdle) {
    ClockRig rig;
    rig.link(64, 36);
    ClockPacing pacing = fresh_pacing(rig.clock);
    for (int i = 0; i < 3; ++i) {
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    EXPECT_EQ(rig.renderer->draws, 1);
    const ClockStats stats = *rig.shared.stats.strict();
    EXPECT_EQ(stats.rendered, 1u);
    EXPECT_EQ(stats.idle, 2u);
    EXPECT_EQ(stats.timed, 1u);
    EXPECT_DOUBLE_EQ(stats.gpu_ms, 1.5);

    const std::optional<MailboxPicture> picture =
        copy_mailbox_picture(rig.shared, PreviewKey::Main);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64u);
    EXPECT_EQ(picture->height, 36u);
    EXPECT_EQ(picture->program_marker, 7u);
    ASSERT_EQ(picture->pixels.size(), 64u * 36u * 4u);
    EXPECT_EQ(picture->pixels[0], 10);
    EXPECT_EQ(picture->pixels[2], 30);
    EXPECT_EQ(rig.shared.mailbox_sequence[0].load(), 1u);

    // A new model state is drawn again.
    rig.feed->snapshot.program_marker = 8;
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 2);
}

TEST(ClockTick, AnAnimatingProgramIsDrawnEveryTickAndReducedPreviewsEverySixthFrame) {
    ClockRig rig;
    rig.feed->snapshot.animating = true;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    for (int i = 0; i < 6; ++i) {
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    EXPECT_EQ(rig.renderer->draws, 6);

    rig.shared.previews_reduced = true;
    pacing.frame = 7;
    for (int i = 0; i < 6; ++i) {  // frames 7 to 12: only 12 is drawn
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    EXPECT_EQ(rig.renderer->draws, 7);
}

TEST(ClockTick, AFrameWithAZeroStrideIsLoggedAndSkippedAndTheClockGoesOn) {
    ClockRig rig;
    rig.link();
    rig.renderer->stride_override = 0;
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
    ASSERT_EQ(rig.lines.size(), 1u);
    EXPECT_EQ(rig.lines[0],
              "[render-supervisor] frame skipped: a picture of 64x36 has a row stride of 0 "
              "bytes\n");
    EXPECT_EQ(rig.shared.stats.strict()->ticks, 1u);
    EXPECT_EQ(rig.clock.slept.size(), 1u);
}

TEST(ClockTick, AGridPastTheLastInstantIsLoggedAndStartedAgain) {
    ClockRig rig;
    rig.feed->snapshot.canvas->fps_numerator = 1;
    rig.feed->snapshot.canvas->fps_denominator = 2;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    pacing.period = GridDuration{2, 0};
    pacing.count = UINT64_MAX - 1;
    run_clock_tick(rig.shared, pacing, rig.clock);
    ASSERT_EQ(rig.lines.size(), 1u);
    EXPECT_EQ(rig.lines[0],
              "[render-supervisor] frame skipped: overflow when multiplying duration by "
              "scalar\n");
    EXPECT_EQ(pacing.count, 0u);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 1);
    EXPECT_EQ(pacing.count, 1u);
}

TEST(ClockTick, ALogThatFailsDoesNotEndTheTick) {
    ClockRig rig;
    rig.shared.log = [](std::string_view) { throw std::runtime_error("standard error closed"); };
    rig.link();
    rig.renderer->stride_override = 0;
    ClockPacing pacing = fresh_pacing(rig.clock);
    EXPECT_NO_THROW(run_clock_tick(rig.shared, pacing, rig.clock));
    EXPECT_EQ(rig.shared.stats.strict()->ticks, 1u);
}

TEST(ClockTick, TheFirstGoodDrawingRebasesTheGridAndAFailedOneWaits) {
    ClockRig rig;
    rig.link();
    rig.renderer->failure = "device lost";
    ClockPacing pacing = fresh_pacing(rig.clock);
    pacing.period = duration_from_ns(33'333'333);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_TRUE(pacing.rebase_on_draw);
    EXPECT_EQ(*rig.shared.error_text.strict(), "device lost");
    EXPECT_EQ(pacing.count, 1u);

    rig.renderer->failure.clear();
    rig.renderer->work_ns = 5'000'000;
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_FALSE(pacing.rebase_on_draw);
    EXPECT_EQ(pacing.count, 1u);  // re-based at the drawing, then one step on
    EXPECT_EQ(*rig.shared.error_text.strict(), "device lost");
}

// A first drawing that holds its tick for three periods: the frame after it is numbered three
// on, as its time is, so an encode placing pictures by their numbers keeps them with the sound.
TEST(ClockTick, AFirstDrawingThatHoldsItsTickCountsTheFramesThatPassed) {
    for (const auto& [work_ns, frames_on] : {std::pair{5'000'000, 1u}, std::pair{100'000'000, 4u}}) {
        ClockRig rig;
        rig.link();
        rig.renderer->work_ns = work_ns;
        ClockPacing pacing = fresh_pacing(rig.clock);
        pacing.period = duration_from_ns(33'333'333);
        const uint64_t before = pacing.frame;
        run_clock_tick(rig.shared, pacing, rig.clock);
        EXPECT_FALSE(pacing.rebase_on_draw);
        EXPECT_EQ(pacing.frame, before + frames_on) << work_ns;
        EXPECT_EQ(pacing.count, 1u) << work_ns;
    }
}

}  // namespace
}  // namespace tandra::clock
