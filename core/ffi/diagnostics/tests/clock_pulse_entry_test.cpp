// The clocks' pulse through the C interface: the record as the clocks keep it, and a null
// pointer left alone.

#include <gtest/gtest.h>

#include "clock/grid/clock_pulse.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

TEST(ClockPulseEntry, CopiesTheClocksCountersAndIgnoresANullRecord) {
    core_clock_pulse(nullptr);
    TandraClockPulse idle{};
    idle.reserved = 99;
    core_clock_pulse(&idle);
    EXPECT_EQ(idle.running, 0u);
    EXPECT_EQ(idle.thread_id, 0u);
    EXPECT_EQ(idle.reserved, 0u);
    {
        const clock::RunningClockPulse running(4242);
        const clock::RebuildPulse rebuilding;
        clock::pulse_tick(true);
        TandraClockPulse pulse{};
        core_clock_pulse(&pulse);
        EXPECT_EQ(pulse.ticks, idle.ticks + 1);
        EXPECT_EQ(pulse.thread_id, 4242u);
        EXPECT_EQ(pulse.running, 1u);
        EXPECT_EQ(pulse.rebuilding, 1u);
        EXPECT_EQ(pulse.on_air, 1u);
    }
    TandraClockPulse ended{};
    core_clock_pulse(&ended);
    EXPECT_EQ(ended.running, 0u);
    EXPECT_EQ(ended.rebuilding, 0u);
    EXPECT_EQ(ended.on_air, 0u);
    EXPECT_EQ(ended.thread_id, 0u);
}

}  // namespace
}  // namespace tandra
