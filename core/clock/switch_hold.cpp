#include "clock/switch_hold.h"

#include <utility>

#include "clock/clock_shared.h"

namespace tandra::clock {

TickSnapshot hold_switch_for_pictures(ClockShared& shared, TickSnapshot snapshot,
                                      uint64_t generation, GridInstant now, int64_t unix_ms) {
    std::optional<TickSnapshot> before;
    std::optional<GridInstant> since;
    {
        auto hold = shared.switch_hold.strict();
        if (hold->shown && hold->generation == generation) {
            before = hold->shown;
            since = hold->waiting_since;
        }
    }
    const bool switching = before && snapshot.model && snapshot.main_program_scene &&
                           before->main_program_scene != snapshot.main_program_scene;
    const bool in_time =
        !since || total_ns(saturating_between(*since, now)) < switch_hold_limit_ns;
    if (switching && in_time) {
        bool loading = false;
        {
            auto renderer = shared.renderer_slot.lenient();
            loading = *renderer && (*renderer)->warm_switch_pictures(
                                       snapshot.model, *snapshot.main_program_scene, unix_ms);
        }
        if (loading) {
            shared.switch_hold.strict()->waiting_since = since ? *since : now;
            TickSnapshot waiting = std::move(*before);
            waiting.animating = true;
            waiting.animating_cause = "pictures of a switch loading";
            return waiting;
        }
    }
    {
        auto hold = shared.switch_hold.strict();
        hold->shown = snapshot;
        hold->generation = generation;
        hold->waiting_since.reset();
    }
    return snapshot;
}

}  // namespace tandra::clock
