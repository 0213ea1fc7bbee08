#include "clock/clock_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

TEST(ClockThread, AFailedTickIsLoggedAndTheClockGoesOnWithTheLockMended) {
    ClockRig rig;
    rig.link();
    rig.feed->snapshot.animating = true;
    rig.renderer->throw_next = true;
    int sleeps = 0;
    rig.clock.on_sleep = [&] {
        if (++sleeps == 3) {
            rig.shared.stop.request_stop();
        }
    };
    rig.renderer->card = DrawingAdapter{"Test Card 9", 0x10de, 0x2204, "nvidia", "pci:1"};
    auto made = std::move(*rig.shared.renderer_slot.lenient());
    run_program_clock(rig.shared, rig.clock, [&]() -> Result<std::unique_ptr<ProgramRenderer>> {
        rig.clock.advance_ns(42'700'000);  // making the renderer took 42.7 ms
        return std::move(made);
    });
    ASSERT_GE(rig.lines.size(), 2u);
    // The renderer's card is said with the whole milliseconds it took to be made.
    EXPECT_EQ(rig.lines[0], "GPU ready in 42 ms: Test Card 9\n");
    EXPECT_EQ(rig.lines[1],
              "[render-supervisor] !!! THE PROGRAM CLOCK PANICKED: drawing blew up\n");
    EXPECT_GE(rig.shared.stats.strict()->timed, 2u);    // the stats lock is whole again
    EXPECT_FALSE(*rig.shared.renderer_slot.lenient());  // let go on the clock thread
}

TEST(ClockThread, ARendererThatCannotBeMadeIsReportedAndTheClockIdles) {
    ClockRig rig;
    rig.shared.renderer_slot.lenient()->reset();
    rig.link();
    rig.clock.on_sleep = [&] { rig.shared.stop.request_stop(); };
    run_program_clock(rig.shared, rig.clock, []() -> Result<std::unique_ptr<ProgramRenderer>> {
        return fail("no adapter");
    });
    EXPECT_EQ(*rig.shared.start_failure.strict(), "no adapter");
    // The empty renderer slot ends each drawing early, before any failure is recorded.
    EXPECT_EQ(*rig.shared.error_text.strict(), "");
    EXPECT_EQ(rig.shared.stats.strict()->timed, 0u);
    EXPECT_EQ(rig.shared.stats.strict()->ticks, 1u);
}

TEST(ClockThread, StopWakesALongSleepOfTheSystemClock) {
    SystemTickClock clock;
    StopSignal stop;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.sleep_until(GridInstant{clock.now().seconds + 3600, 0}, stop);
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
    sleeper.join();  // hangs for an hour if stop could not wake it
    EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace tandra::clock
