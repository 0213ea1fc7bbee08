#pragma once
// The grid the program clock ticks on and the pacing step that ends every tick: sleep to the next
// grid point, or when the tick ran late skip the points already passed without replaying them.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "base/error.h"
#include "clock/clock_stats.h"
#include "clock/grid/frame_period.h"
#include "clock/grid/grid_time.h"
#include "base/named_lock.h"
#include "clock/grid/tick_clock.h"
#include "clock/vertical_program.h"

namespace tandra::clock {

struct ClockPacing {
    GridInstant start;            // origin of the grid
    GridDuration period = seed_period;
    uint64_t count = 0;           // grid index of the tick being run; 0 after a re-base
    uint64_t frame = 0;           // +1 per tick and + every skipped tick; a re-base keeps it
    bool rebase_on_draw = true;   // re-base when the main canvas is next drawn
    // The last rate refused as out of range, so the log says it once.
    std::optional<std::pair<uint32_t, uint32_t>> refused_rate;
    // What the renderer was last told of the vertical canvas: in use with that program, or not.
    std::optional<VerticalProgram> vertical_told;
};

// Re-bases the grid on `now` when the canvas rate asks for another period. A rate outside the
// accepted range keeps the period; true when such a rate is new, so the caller logs it once.
bool follow_frame_rate(ClockPacing& pacing, uint32_t numerator, uint32_t denominator,
                       GridInstant now);

// Re-bases the grid on `now`, the tick of grid point `held_at` having run until then (a first
// drawing compiling its shaders): the frame count goes on by the periods that passed, so a frame's
// number keeps telling its time to the encoders, which place pictures by it and sound by the clock.
void rebase_grid(ClockPacing& pacing, GridInstant held_at, GridInstant now);

// start + period × k.
Result<GridInstant> grid_point(const ClockPacing& pacing, uint64_t k);

// The last step of a tick: counts on, keeps the timing statistics in `stats`, and either sleeps
// to the next grid point (woken early by `stop`) or skips the grid points already passed.
// Work handed over during the sleep runs through `between_ticks`, and the sleep goes on to the
// same grid point. `stats` is taken briefly, never across the sleep.
Result<void> pace_tick(ClockPacing& pacing, GridInstant tick_start, bool outputs_active,
                       NamedLock<ClockStats>& stats, TickClock& clock, StopSignal& stop,
                       const std::function<void()>& between_ticks = {});

}  // namespace tandra::clock
