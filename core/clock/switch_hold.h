#pragma once
// A switch of the main canvas's scene waits for the still pictures of the scene it brings: while
// the renderer's readers still decode them (at most two seconds), the tick goes on drawing the
// collection as it stood before the switch, so that the cut shows the new scene whole and no
// frame stops the clock to decode a picture itself. The readers decode the pictures side by side
// and ahead of their other work; a scene whose pictures are all decoded is cut at once.

#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "clock/grid/grid_time.h"
#include "clock/program_source.h"

namespace tandra::clock {

struct ClockShared;

inline constexpr uint64_t switch_hold_limit_ns = 2'000'000'000;

// What the last tick drew from, and since when a switch has been waiting for its pictures.
struct SwitchHold {
    std::optional<TickSnapshot> shown;
    uint64_t generation = 0;  // of the model link `shown` came from
    std::optional<GridInstant> waiting_since;
};

// The snapshot the tick draws: `snapshot`, or while the scene it brings on the main canvas still
// has pictures on their way, the one drawn before, marked as moving so that the waiting frames
// take in what the readers decoded. `generation`: the model link's; a new link never waits.
TickSnapshot hold_switch_for_pictures(ClockShared& shared, TickSnapshot snapshot,
                                      uint64_t generation, GridInstant now, int64_t unix_ms);

}  // namespace tandra::clock
