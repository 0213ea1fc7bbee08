#pragma once
// The sources the user is interacting with (a browser source's interaction window, for one):
// while any is, and for five seconds after the last interaction ended, the main canvas is drawn
// on every tick whoever looks at it; and they keep running off air, beside the sources the
// automation engine's detectors watch.

#include <set>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "clock/grid/grid_time.h"

namespace tandra::clock {

class AutomationPictureHub;

// On: the user starts interacting with `source`. Off: that interaction ends; when it was one,
// `now` is the last interaction.
void set_interacting(ClockShared& shared, const Uuid& source, bool on, GridInstant now);

struct InteractionState {
    bool interacting = false;  // some source is being interacted with
    bool recent = false;       // the last interaction ended less than 5 whole seconds before now
};

// A last interaction later than `now` counts as recent.
InteractionState interaction_state(ClockShared& shared, GridInstant now);

// The sources the renderer keeps running though they are off air: those interacted with, and
// with a hub those its detectors watch.
std::set<Uuid> off_air_live_sources(ClockShared& shared, const AutomationPictureHub* hub);

}  // namespace tandra::clock
