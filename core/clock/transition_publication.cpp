#include "clock/transition_publication.h"

#include <utility>

namespace tandra::clock {

void note_transitions(ClockShared& shared, const ProgramRenderer& renderer) {
    TransitionListing listing = renderer.transition_listing();
    AnimationSignals& signals = *shared.animation;
    signals.transition_running.store(!listing.summary.running.empty(), std::memory_order_relaxed);
    signals.transition_media_playing.store(listing.media_playing, std::memory_order_relaxed);
    bool changed = false;
    {
        auto stored = shared.transitions.strict();
        changed = summary_compare_form(*stored) != summary_compare_form(listing.summary);
        *stored = std::move(listing.summary);
    }
    if (changed) {
        std::function<void()> wake = *shared.remote_wake.lenient();
        if (wake) {
            wake();
        }
    }
}

}  // namespace tandra::clock
