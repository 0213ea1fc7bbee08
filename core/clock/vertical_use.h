#pragma once
// Whether the tick uses the vertical canvas: for its preview while it is switched on, for its
// outputs whether or not. The renderer hears when the canvas comes into use (and again when its
// program scene changes) and once when it stops being used, so it can let go of what it keeps for
// the canvas. What the renderer was last told is kept in the tick's pacing record, which a
// renderer made again starts afresh.

#include "clock/grid/clock_pacing.h"
#include "clock/clock_shared.h"

namespace tandra::clock {

// Some vertical output slot or further vertical destination holds a group.
bool vertical_outputs_busy(ClockShared& shared);

void vertical_use_phase(ClockShared& shared, ClockPacing& pacing, const TickSnapshot& snapshot);

}  // namespace tandra::clock
