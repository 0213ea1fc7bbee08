#pragma once
// The tick's step that moves on the switchers whose media played to its end.

#include <cstdint>

#include "clock/clock_shared.h"
#include "clock/program_source.h"

namespace tandra::clock {

// Takes the media registry out of "media" and, with the lock released, lets the model link move
// the switchers on; nothing while no registry is attached.
void switcher_step(ClockShared& shared, ClockFeed& feed, const TickSnapshot& snapshot,
                   int64_t unix_ms);

}  // namespace tandra::clock
