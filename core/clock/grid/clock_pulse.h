#pragma once
// The process-wide pulse of the program clocks: a tick counter, the clock thread's id, how many
// clocks run, how many renderer rebuilds are under way and whether the last tick was on air.
// Written by the clock threads and read without a lock by a watchdog outside the core, which
// tells a clock that stopped ticking from one that is stopped or busy making its renderer again.

#include <cstdint>

namespace tandra::clock {

// The C interface's record, 32 bytes.
struct ClockPulseRecord {
    uint64_t ticks = 0;
    uint64_t thread_id = 0;  // 0 while no clock runs
    uint32_t running = 0;
    uint32_t rebuilding = 0;
    uint32_t on_air = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(ClockPulseRecord) == 32);

// The counters as they stand now; each is read on its own, so a record read while a clock
// starts may mix two moments, which the watchdog's rounds ride over.
ClockPulseRecord read_clock_pulse();

// Added at the start of every tick, with what the tick before judged of the outputs.
void pulse_tick(bool on_air);

// Holds one running clock for as long as it lives; the calling thread becomes the clock thread.
// The last clock to stop clears the thread id and the on-air flag.
class RunningClockPulse {
  public:
    explicit RunningClockPulse(uint64_t thread_id);
    ~RunningClockPulse();
    RunningClockPulse(const RunningClockPulse&) = delete;
    RunningClockPulse& operator=(const RunningClockPulse&) = delete;
};

// Counts one renderer rebuild for as long as it lives.
class RebuildPulse {
  public:
    RebuildPulse();
    ~RebuildPulse();
    RebuildPulse(const RebuildPulse&) = delete;
    RebuildPulse& operator=(const RebuildPulse&) = delete;
};

}  // namespace tandra::clock
