#pragma once
// The hang watch's view of the core's program clock, read through the C interface.

#include "diagnostics/hang_watch.h"
#include "ffi/tandra_core.h"

namespace tandra::hangwatch {

// The core's record as one watchdog round takes it.
ClockPulse clockPulseFrom(const TandraClockPulse& record);
// Reads the core's counters now (no lock is taken on either side).
ClockPulse clockPulseFromCore();

}  // namespace tandra::hangwatch
