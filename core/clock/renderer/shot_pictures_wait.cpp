#include "clock/renderer/shot_pictures_wait.h"

#include <thread>

#include "render/images/still_warmup/still_warmup.h"

namespace tandra {

void wait_for_shot_pictures(clock::ClockShared& shared, std::chrono::milliseconds patience,
                            std::chrono::milliseconds check) {
    render::StillWarmupWait wait;
    wait.try_once = [&shared]() -> std::optional<bool> {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return std::nullopt;
        }
        return (*renderer)->pictures_loading();
    };
    wait.now_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // The clock's ticks take the slot meanwhile and take in what has arrived.
    wait.sleep_ms = [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    wait.limit_ms = patience.count();
    wait.pause_ms = check.count();
    render::wait_for_still_pictures(wait);
}

}  // namespace tandra
