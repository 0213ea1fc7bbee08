#pragma once
// The renderer statistics answer: the clock's counters and timings, the device's health, the
// screen and window captures' health and the recovery state, as one JSON object.

#include "ffi/clock/clock_shared.h"
#include "json/value.h"

namespace tandra {

// Durations that are not finite are null; the device health is {} until a renderer reports it;
// no captures are watched yet, so "captures" has no items; "render" is the render supervisor's
// recovery state.
json::Value renderer_stats(clock::ClockShared& shared);

}  // namespace tandra
