#pragma once
// One tick of the program clock: on the grid point it stands for it draws the main canvas when
// the preview needs a new picture, hands the frame to the Main mailbox, keeps the statistics and
// sleeps to the next grid point. Only the clock thread runs it.

#include "clock/grid/clock_pacing.h"
#include "clock/clock_shared.h"
#include "clock/grid/tick_clock.h"

namespace tandra::clock {

// With no collection linked a tick only waits this long.
inline constexpr uint64_t idle_tick_ns = 10'000'000;

// Non-fatal troubles (a refused frame rate, a grid that overflows, a frame the mailbox cannot
// take) are logged and the frame skipped; a broken lock throws BrokenLock for the supervisor.
void run_clock_tick(ClockShared& shared, ClockPacing& pacing, TickClock& clock);

}  // namespace tandra::clock
