#pragma once
// The projector loop "tandra-projectors": it draws source projectors between the clock's ticks
// as soon as their source has a new picture. The renderer's device belongs to the clock thread,
// so each pass is handed to that thread while it waits for its next tick (its sleep wakes for
// it), and the pump waits for the pass at most 100 ms; a pass and a tick never draw at once.
// The loop runs while some source projector is shown, ends by itself when none is, and ends
// with the clock, which joins it. Program, preview and scene projectors are the clock's own to
// draw on its ticks.

#include <memory>

#include "clock/clock_shared.h"
#include "output/projectors/projector_registry.h"

namespace tandra {

// Starts the loop for `registry`'s source projectors unless one runs; false when none started.
bool start_projectors(const std::shared_ptr<clock::ClockShared>& shared,
                      const std::shared_ptr<ProjectorRegistry>& registry);

// The loop's body, on its own thread until it ends.
void run_projectors(clock::ClockShared& shared, ProjectorRegistry& registry);

}  // namespace tandra
