// The projector pump's thread as the clock keeps it, and its passes handed to the clock thread.

#include "clock/windows/projector_pump_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "clock_fakes.h"
#include "clock/clock_thread.h"
#include "clock/renderer_jobs.h"

namespace tandra::clock {
namespace {

using namespace std::chrono_literals;
using testing::ClockRig;

// A pump body that keeps passing until the slot tells it to end, asked with `has_work`.
struct PumpBody {
    std::atomic<bool> has_work{true};
    std::atomic<bool> ended{false};
    std::atomic<int> passes{0};

    std::function<void()> in(ClockShared& shared) {
        return [this, &shared] {
            while (!projector_pump_ends(shared, [this] { return has_work.load(); })) {
                ++passes;
                std::this_thread::sleep_for(1ms);
            }
            ended = true;
        };
    }
};

TEST(ProjectorPumpSlot, OnePumpRunsAtATimeAndEndsByItselfWithoutWork) {
    ClockRig rig;
    PumpBody first;
    ASSERT_TRUE(start_projector_pump(rig.shared, first.in(rig.shared)));
    PumpBody second;
    EXPECT_FALSE(start_projector_pump(rig.shared, second.in(rig.shared))) << "one runs already";
    while (first.passes == 0) {
        std::this_thread::yield();
    }
    first.has_work = false;
    while (rig.shared.pump.strict()->running) {
        std::this_thread::yield();
    }
    // The ended pump is joined before the next one starts.
    ASSERT_TRUE(start_projector_pump(rig.shared, second.in(rig.shared)));
    EXPECT_TRUE(first.ended);
    rig.shared.stop.request_stop();
    join_projector_pump(rig.shared);
    EXPECT_TRUE(second.ended) << "a stopping clock ends the pump even while it has work";
    PumpBody late;
    EXPECT_FALSE(start_projector_pump(rig.shared, late.in(rig.shared))) << "the clock stopped";
    EXPECT_FALSE(rig.shared.pump.strict()->running);
}

TEST(ProjectorPumpSlot, TheClockThreadJoinsARunningPumpAsItStops) {
    ClockRig rig;
    rig.link();
    PumpBody pump;
    ASSERT_TRUE(start_projector_pump(rig.shared, pump.in(rig.shared)));
    rig.clock.on_sleep = [&] { rig.shared.stop.request_stop(); };
    run_program_clock(rig.shared, rig.clock, []() -> Result<std::unique_ptr<ProgramRenderer>> {
        return fail("no adapter");
    });
    EXPECT_TRUE(pump.ended) << "the clock thread ended before its pump";
    EXPECT_FALSE(rig.shared.pump.strict()->thread.joinable());
}

TEST(ProjectorPass, HandedOverWorkWakesTheClocksSleepAndRunsOnItsThread) {
    ClockRig rig;
    SystemTickClock clock;
    std::promise<std::thread::id> clock_thread;
    std::thread sleeper([&] {
        clock_thread.set_value(std::this_thread::get_id());
        // An hour to the next tick: only the handed-over work can wake it in time.
        clock.sleep_until(GridInstant{clock.now().seconds + 3600, 0}, rig.shared.stop);
        EXPECT_TRUE(rig.shared.stop.take_work());
        run_renderer_jobs(rig.shared);
    });
    const std::thread::id sleeping = clock_thread.get_future().get();
    std::thread::id drawn_on;
    EXPECT_TRUE(run_projector_pass(
        rig.shared, [&](ProgramRenderer&) { drawn_on = std::this_thread::get_id(); }, 3600s));
    sleeper.join();
    EXPECT_EQ(drawn_on, sleeping);
}

TEST(ProjectorPass, APassTheClockDidNotTakeInTimeIsWithdrawnAndNeverRuns) {
    ClockRig rig;
    bool ran = false;
    EXPECT_FALSE(run_projector_pass(
        rig.shared, [&](ProgramRenderer&) { ran = true; }, 0ms));
    run_renderer_jobs(rig.shared);  // the clock comes to it late
    EXPECT_FALSE(ran);

    // Without a renderer the pass runs nothing and says so; a stopping clock takes none.
    rig.renderer_slot_empty();
    std::thread late_clock([&] {
        while (rig.shared.renderer_jobs.strict()->empty()) {
            std::this_thread::yield();
        }
        run_renderer_jobs(rig.shared);
    });
    EXPECT_FALSE(run_projector_pass(
        rig.shared, [&](ProgramRenderer&) { ran = true; }, 3600s));
    late_clock.join();
    rig.shared.stop.request_stop();
    EXPECT_FALSE(run_projector_pass(
        rig.shared, [&](ProgramRenderer&) { ran = true; }, 3600s));
    EXPECT_TRUE(rig.shared.renderer_jobs.strict()->empty());
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tandra::clock
