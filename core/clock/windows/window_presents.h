#pragma once
// The tick's look at the bound windows: the renderer is handed them once a tick (to make, keep
// or drop their presenters and present into them), what it reports is kept for the C
// interface's readers, and the frame callback hears of a picture that reached a window.

#include <cstdint>

#include "clock/clock_shared.h"

namespace tandra::clock {

// Also runs without a collection linked (an empty snapshot): windows are still let go then.
void present_bound_windows(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms);

// True while a window presents the main preview without a failure: its mailbox picture is then
// not drawn.
bool main_preview_in_window(ClockShared& shared);

}  // namespace tandra::clock
