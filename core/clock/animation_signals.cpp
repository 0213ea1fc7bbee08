#include "clock/animation_signals.h"

namespace tandra::clock {

AnimationSignals& animation_signals() {
    static AnimationSignals signals;
    return signals;
}

void clear_transition_signals(AnimationSignals& signals) {
    signals.transition_running.store(false, std::memory_order_relaxed);
    signals.transition_media_playing.store(false, std::memory_order_relaxed);
    // Nor its text reveals: the new one's frame pass starts its own.
    signals.text_revealing.store(false, std::memory_order_relaxed);
}

}  // namespace tandra::clock
