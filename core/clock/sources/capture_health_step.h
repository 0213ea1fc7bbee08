#pragma once
// The capture-health update after a drawn program frame: the renderer's open captures measured
// against the main canvas's rate, with the card the renderer draws on.

#include "clock/clock_shared.h"
#include "clock/program_source.h"
#include "clock/grid/tick_clock.h"

namespace tandra::clock {

// Runs with the renderer slot held, taking the "adapter" lock for a copy of the card's name and
// then the capture-health lock for the update.
void update_frame_capture_health(ClockShared& shared, const TickClock& clock,
                                 const TickSnapshot& snapshot, const ProgramRenderer& renderer);

// The clock's time as the capture-health state counts it.
CaptureInstant capture_instant(GridInstant at);

}  // namespace tandra::clock
