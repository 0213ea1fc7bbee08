#include "shell/core_clock_pulse.h"

namespace tandra::hangwatch {

ClockPulse clockPulseFrom(const TandraClockPulse& record) {
    ClockPulse pulse;
    pulse.ticks = record.ticks;
    pulse.threadId = record.thread_id;
    pulse.running = record.running > 0;
    pulse.rebuilding = record.rebuilding > 0;
    pulse.onAir = record.on_air != 0;
    return pulse;
}

ClockPulse clockPulseFromCore() {
    TandraClockPulse record{};
    core_clock_pulse(&record);
    return clockPulseFrom(record);
}

}  // namespace tandra::hangwatch
