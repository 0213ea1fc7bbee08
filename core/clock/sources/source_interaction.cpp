#include "clock/sources/source_interaction.h"

#include <vector>

#include "clock/sources/detector_feeds.h"

namespace tandra::clock {

namespace {

constexpr uint64_t interaction_linger_seconds = 5;

}  // namespace

void set_interacting(ClockShared& shared, const Uuid& source, bool on, GridInstant now) {
    bool ended = false;
    {
        auto interacting = shared.interacting.strict();
        if (on) {
            interacting->insert(source);
        } else {
            ended = interacting->erase(source) != 0;
        }
    }
    if (ended) {
        *shared.interact.strict() = now;
    }
}

InteractionState interaction_state(ClockShared& shared, GridInstant now) {
    InteractionState state;
    state.interacting = !shared.interacting.strict()->empty();
    if (state.interacting) {
        return state;
    }
    const std::optional<GridInstant> last = *shared.interact.strict();
    if (last) {
        // Whole seconds since then; an instant ahead of `now` is no time ago.
        const uint64_t elapsed = *last >= now ? 0 : saturating_between(*last, now).seconds;
        state.recent = elapsed < interaction_linger_seconds;
    }
    return state;
}

std::set<Uuid> off_air_live_sources(ClockShared& shared, const AutomationPictureHub* hub) {
    std::set<Uuid> kept = *shared.interacting.strict();
    if (hub) {
        const std::vector<Uuid> watched = hub->watched_sources();
        kept.insert(watched.begin(), watched.end());
    }
    return kept;
}

}  // namespace tandra::clock
