#include "clock/sources/source_upkeep.h"

#include <gtest/gtest.h>

#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::fresh_pacing;

TEST(SourceUpkeep, TheIntervalIsHalfASecondOfTicks) {
    struct Row {
        uint64_t period_ns;
        uint64_t ticks;
    };
    const std::vector<Row> rows = {
        {16'667'000, 30},      // 60 Hz
        {33'333'333, 15},      // 30 Hz
        {1'000'000'000, 1},    // 1 Hz: round(0.5) is 1
        {3'000'000'000, 1},    // slower than twice a second: every tick
        {0, 500},              // no period counts as a millisecond
        {1'000, 500},
        {400'000'000, 1},      // 1.25 rounds to 1
        {200'000'000, 3},      // 2.5 rounds away from zero
    };
    for (const Row& row : rows) {
        EXPECT_EQ(upkeep_interval(duration_from_ns(row.period_ns)), row.ticks) << row.period_ns;
    }
}

TEST(SourceUpkeep, DueTwiceASecondWithALiveSourceAndEveryTickWhenAsked) {
    const GridDuration hz60 = duration_from_ns(16'667'000);
    struct Row {
        uint64_t frame;
        UpkeepAsks asks;
        bool live;
        bool due;
    };
    const std::vector<Row> rows = {
        {0, {}, true, true},        {30, {}, true, true},      {60, {}, true, true},
        {29, {}, true, false},      {31, {}, true, false},     {30, {}, false, false},
        {31, {true, false}, false, true},  // an isolated recording runs
        {7, {false, true}, false, true},   // the projectors asked
        {7, {false, false, true}, false, true},  // the renderer's sources need their step
    };
    for (const Row& row : rows) {
        EXPECT_EQ(source_upkeep_due(row.frame, hz60, row.asks, row.live), row.due) << row.frame;
    }
}

TEST(SourceUpkeep, TheTickReadiesTheProgramSourcesOnTheRenderer) {
    for (const bool live : {false, true}) {
        testing::ClockRig rig;
        rig.feed->snapshot.animating = true;
        rig.feed->snapshot.live_source_in_use = live;
        rig.link();
        ClockPacing pacing = fresh_pacing(rig.clock);
        for (int i = 0; i < 31; ++i) {
            run_clock_tick(rig.shared, pacing, rig.clock);
        }
        // At 30 frames a second: frames 0, 15 and 30, each after that frame's drawing.
        const std::vector<int> want = live ? std::vector<int>{1, 16, 31} : std::vector<int>{};
        EXPECT_EQ(rig.renderer->prepared_after_draws, want) << live;
    }
}

// A still collection whose renderer has a source on show that needs its step every tick (a web
// page's sound) is readied on every tick, though nothing is drawn after the first.
TEST(SourceUpkeep, TheRenderersAskReadiesTheSourcesOnEveryTick) {
    testing::ClockRig rig;
    rig.feed->snapshot.live_source_in_use = true;
    rig.link();
    rig.renderer->steps_every_tick = true;
    ClockPacing pacing = fresh_pacing(rig.clock);
    for (int i = 0; i < 6; ++i) {
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    EXPECT_EQ(rig.renderer->prepared_after_draws, (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace tandra::clock
