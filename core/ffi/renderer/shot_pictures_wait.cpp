#include "ffi/renderer/shot_pictures_wait.h"

#include <thread>

namespace tandra {

void wait_for_shot_pictures(clock::ClockShared& shared, std::chrono::milliseconds patience,
                            std::chrono::milliseconds check) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
        {
            auto renderer = shared.renderer_slot.lenient();
            if (!*renderer || !(*renderer)->pictures_loading()) {
                return;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        // The clock's ticks take the slot meanwhile and take in what has arrived.
        std::this_thread::sleep_for(check);
    }
}

}  // namespace tandra
