#include "clock/grid/clock_pulse.h"

#include <algorithm>
#include <atomic>

#include "clock/supervisor_record.h"

namespace tandra::clock {
namespace {

uint32_t count_of(const std::atomic<int32_t>& counter) {
    return static_cast<uint32_t>(std::max(counter.load(std::memory_order_relaxed), 0));
}

}  // namespace

ClockPulseRecord read_clock_pulse() {
    const ClockFigures& figures = clock_figures();
    ClockPulseRecord record;
    record.ticks = figures.ticks.load(std::memory_order_relaxed);
    record.thread_id = figures.clock_thread_id.load(std::memory_order_relaxed);
    record.running = count_of(figures.running_clocks);
    record.rebuilding = count_of(figures.rebuilds_in_progress);
    record.on_air = figures.outputs_on_air.load(std::memory_order_relaxed) ? 1 : 0;
    return record;
}

void pulse_tick(bool on_air) {
    ClockFigures& figures = clock_figures();
    figures.ticks.fetch_add(1, std::memory_order_relaxed);
    figures.outputs_on_air.store(on_air, std::memory_order_relaxed);
}

RunningClockPulse::RunningClockPulse(uint64_t thread_id) {
    ClockFigures& figures = clock_figures();
    figures.clock_thread_id.store(thread_id, std::memory_order_relaxed);
    figures.running_clocks.fetch_add(1, std::memory_order_relaxed);
}

RunningClockPulse::~RunningClockPulse() {
    ClockFigures& figures = clock_figures();
    if (figures.running_clocks.fetch_sub(1, std::memory_order_relaxed) == 1) {
        figures.clock_thread_id.store(0, std::memory_order_relaxed);
        figures.outputs_on_air.store(false, std::memory_order_relaxed);
    }
}

RebuildPulse::RebuildPulse() {
    clock_figures().rebuilds_in_progress.fetch_add(1, std::memory_order_relaxed);
}

RebuildPulse::~RebuildPulse() {
    clock_figures().rebuilds_in_progress.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace tandra::clock
