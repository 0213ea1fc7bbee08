#pragma once
// The tick's phase that works out the sources in use and tells the renderer, with the
// "output change" lock held and before anything is drawn.

#include <cstdint>

#include "clock/clock_shared.h"
#include "clock/program_source.h"
#include "clock/sources/sources_in_use.h"

namespace tandra::clock {

// Asks the model link, raises or lowers `sound_moves_picture`, and hands the sets and levels to
// the renderer in the slot, with the link's audio sink when the link or the renderer is new
// (none: only the flag is set). Returns the sets for the rest of the tick.
SourcesInUse hand_over_sources_in_use(ClockShared& shared, ClockFeed& feed,
                                      const TickSnapshot& snapshot, int64_t unix_ms);

}  // namespace tandra::clock
