#pragma once
// Read-only questions about the outputs the clock feeds: whether anything is live or recording,
// whether anything at all takes program frames, and a phrase naming what is fed for log lines.

#include <string>

#include "clock/clock_shared.h"

namespace tandra::clock {

// A stream of either canvas, a further destination or a recording of either canvas.
bool outputs_on(ClockShared& shared);
// outputs_on, or the main replay buffer's encode, the virtual camera or an NDI output.
bool outputs_active(ClockShared& shared);
// "the stream to X (main), 2 more destinations, the recording" or "nothing". Never waits for a
// lock: one held elsewhere is said as "(busy)" (or left out for NDI and the camera).
std::string describe_outputs(ClockShared& shared);

}  // namespace tandra::clock
