// The clocks' pulse: ticks counted on the clock's own thread while it runs, a card change counted
// as a rebuild, and the thread and on-air flag cleared when the last clock stops.

#include "clock/grid/clock_pulse.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <vector>

#include "clock/clock_thread.h"
#include "clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::FakeRenderer;

TEST(ClockPulse, ARunningClockCountsEveryTickOnItsOwnThreadAndLetsGoWhenItEnds) {
    ClockRig rig;
    rig.link();
    const ClockPulseRecord before = read_clock_pulse();
    EXPECT_EQ(before.running, 0u);
    EXPECT_EQ(before.thread_id, 0u);
    std::vector<ClockPulseRecord> seen;
    ClockPulseRecord while_made{};
    rig.clock.on_sleep = [&] {
        seen.push_back(read_clock_pulse());
        if (seen.size() == 3) {
            rig.shared.stop.request_stop();
        }
    };
    auto made = std::move(*rig.shared.renderer_slot.lenient());
    run_program_clock(rig.shared, rig.clock, [&]() -> Result<std::unique_ptr<ProgramRenderer>> {
        while_made = read_clock_pulse();
        return std::move(made);
    });
    // Making the renderer comes before the first tick: not yet a running clock.
    EXPECT_EQ(while_made.running, 0u);
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].running, 1u);
        EXPECT_EQ(seen[i].thread_id, static_cast<uint64_t>(gettid()));
        EXPECT_EQ(seen[i].on_air, 0u);  // no output runs
        EXPECT_EQ(seen[i].reserved, 0u);
        EXPECT_GT(seen[i].ticks, i == 0 ? before.ticks : seen[i - 1].ticks) << "sleep " << i;
    }
    const ClockPulseRecord after = read_clock_pulse();
    EXPECT_EQ(after.running, 0u);
    EXPECT_EQ(after.thread_id, 0u);
}

TEST(ClockPulse, ACardChangeIsARebuildUntilTheNewRendererIsMade) {
    ClockRig rig;
    rig.shared.card_change_requested = true;
    ClockPulseRecord while_made{};
    const RendererMaker make = [&]() -> Result<std::unique_ptr<ProgramRenderer>> {
        while_made = read_clock_pulse();
        return std::make_unique<FakeRenderer>(rig.clock);
    };
    ASSERT_TRUE(change_drawing_card(rig.shared, rig.clock, make, {}, {}, false));
    EXPECT_EQ(while_made.rebuilding, 1u);
    EXPECT_EQ(read_clock_pulse().rebuilding, 0u);
}

TEST(ClockPulse, TheLastClockToStopClearsItsThreadAndTheOnAirFlag) {
    {
        const RunningClockPulse first(101);
        {
            const RunningClockPulse second(202);
            pulse_tick(true);
            const ClockPulseRecord both = read_clock_pulse();
            EXPECT_EQ(both.running, 2u);
            EXPECT_EQ(both.thread_id, 202u);
            EXPECT_EQ(both.on_air, 1u);
        }
        const ClockPulseRecord one = read_clock_pulse();
        EXPECT_EQ(one.running, 1u);
        EXPECT_EQ(one.on_air, 1u) << "a clock still runs on air";
        EXPECT_NE(one.thread_id, 0u);
    }
    const ClockPulseRecord none = read_clock_pulse();
    EXPECT_EQ(none.running, 0u);
    EXPECT_EQ(none.thread_id, 0u);
    EXPECT_EQ(none.on_air, 0u);
}

}  // namespace
}  // namespace tandra::clock
