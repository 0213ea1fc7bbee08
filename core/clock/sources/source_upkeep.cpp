#include "clock/sources/source_upkeep.h"

#include <algorithm>
#include <cmath>

namespace tandra::clock {

uint64_t upkeep_interval(GridDuration period) {
    const double seconds = static_cast<double>(period.seconds) + period.nanos / 1e9;
    const double ticks = std::round(0.5 / std::max(seconds, 0.001));
    if (!(ticks >= 1)) {
        return 1;
    }
    return ticks >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(ticks);
}

bool source_upkeep_due(uint64_t frame, GridDuration period, const UpkeepAsks& asks,
                       bool live_source_in_use) {
    if (asks.isolated_in_play || asks.projector_refresh || asks.renderer_steps) {
        return true;
    }
    return frame % upkeep_interval(period) == 0 && live_source_in_use;
}

void run_source_upkeep(ClockShared& shared, const TickSnapshot& snapshot, uint64_t frame,
                       GridDuration period, int64_t unix_ms, const UpkeepAsks& asks) {
    auto renderer = shared.renderer_slot.lenient();
    if (!*renderer) {
        return;
    }
    UpkeepAsks asked = asks;
    asked.renderer_steps = (*renderer)->sources_step_every_tick();
    if (!source_upkeep_due(frame, period, asked, snapshot.live_source_in_use) ||
        !snapshot.canvas || !snapshot.has_on_air_scene) {
        return;
    }
    (*renderer)->prepare_scene_sources(snapshot, unix_ms);
}

}  // namespace tandra::clock
