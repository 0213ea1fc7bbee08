#pragma once
// Near the end of a tick the renderer readies the sources of the main canvas's program scene on
// its card even when nothing was drawn: twice a second while a live source is in use, on every
// tick while an isolated recording runs, the projectors asked for a refresh or the renderer
// says a source on show needs its step every tick (a web page's sound).

#include <cstdint>

#include "clock/clock_shared.h"
#include "clock/grid/grid_time.h"
#include "clock/program_source.h"

namespace tandra::clock {

// The ticks in half a second at `period`: round(0.5 / max(period in seconds, 0.001)), halves
// away from zero, at least 1.
uint64_t upkeep_interval(GridDuration period);

struct UpkeepAsks {
    bool isolated_in_play = false;   // an isolated recording runs
    bool projector_refresh = false;  // the projectors asked for their sources to be readied
    bool renderer_steps = false;     // the renderer asked for its sources' step every tick
};

bool source_upkeep_due(uint64_t frame, GridDuration period, const UpkeepAsks& asks,
                       bool live_source_in_use);

// Readies the program scene's sources on the renderer when due; nothing without a renderer.
void run_source_upkeep(ClockShared& shared, const TickSnapshot& snapshot, uint64_t frame,
                       GridDuration period, int64_t unix_ms, const UpkeepAsks& asks = {});

}  // namespace tandra::clock
