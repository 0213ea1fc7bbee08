#pragma once
// The report of the transitions running now, as the clock last published them: the note the
// renderer left with them and one object per transition.

#include "clock/clock_shared.h"
#include "json/value.h"

namespace tandra {

// {"error": the note or null, "transitions": [{"canvas", "duration_ms", "from", "name",
// "progress", "to", "type"}, ...]}; numbers that are not finite are null.
json::Value transitions_report(clock::ClockShared& shared);

}  // namespace tandra
