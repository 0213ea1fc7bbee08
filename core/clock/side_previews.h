#pragma once
// The vertical canvas's preview and the studio-mode preview in the tick: each is drawn at its
// wanted size when its picture exists and a new one is needed, and put into its mailbox.

#include <cstdint>

#include "clock/clock_shared.h"

namespace tandra::clock {

// Draws and delivers both previews for this tick (vertical first). A preview shown in a window
// of its own takes no mailbox picture; while CPU frames are off the mailboxes take nothing.
void side_previews_phase(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms,
                         uint64_t frame_no);

}  // namespace tandra::clock
