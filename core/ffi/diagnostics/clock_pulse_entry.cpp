// The program clocks' pulse for a hang watch outside the core: the counters the clock threads
// keep, copied without a lock.

#include "clock/grid/clock_pulse.h"
#include "ffi/tandra_core.h"

static_assert(sizeof(TandraClockPulse) == sizeof(tandra::clock::ClockPulseRecord));

extern "C" {

TANDRA_API void core_clock_pulse(TandraClockPulse* pulse) {
    if (pulse == nullptr) {
        return;
    }
    const tandra::clock::ClockPulseRecord record = tandra::clock::read_clock_pulse();
    pulse->ticks = record.ticks;
    pulse->thread_id = record.thread_id;
    pulse->running = record.running;
    pulse->rebuilding = record.rebuilding;
    pulse->on_air = record.on_air;
    pulse->reserved = 0;
}

}  // extern "C"
