#include "ffi/audio_bridge_loop.h"

#include <mutex>

namespace tandra {

void run_audio_cycles(EventSubscription& notices, Receiver<AudioWake>& wakes,
                      AudioBridgeState& state, const std::function<void()>& cycle,
                      const std::function<bool()>& change_due) {
    using Clock = std::chrono::steady_clock;
    cycle();
    Clock::time_point tick = Clock::now() + audio_tick_interval;
    while (true) {
        uint64_t taken = 0;
        auto notice = notices.recv_timeout(audio_wake_poll);
        if (!notice && notice.error() == RecvError::Disconnected) {
            return;
        }
        if (notice) {
            ++taken;
            // One cycle serves every notice already queued.
            while (notices.try_recv()) {
                ++taken;
            }
        }
        while (wakes.try_recv()) {
            ++taken;
        }
        const bool tick_due = Clock::now() >= tick;
        if (tick_due) {
            tick = Clock::now() + audio_tick_interval;
        }
        if (taken == 0 && !tick_due && !(change_due && change_due())) {
            continue;
        }
        {
            std::lock_guard guard(state.lock);
            state.passes += taken;
        }
        cycle();
    }
}

}  // namespace tandra
