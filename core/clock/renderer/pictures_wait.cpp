#include "clock/renderer/switch_pictures_wait.h"

#include <chrono>
#include <memory>
#include <thread>

#include "clock/clock_shared.h"

namespace tandra {

namespace {

int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t unix_ms_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool warm_before_switch(clock::ClockShared& shared, const render::WarmTarget& target,
                        const Uuid& scene, const render::StillWarmupWait& timing) {
    render::StillWarmupWait wait = timing;
    wait.try_once = [&shared, target, scene]() -> std::optional<bool> {
        const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
        if (!feed) {
            return std::nullopt;
        }
        const int64_t now = unix_ms_now();
        const clock::TickSnapshot snapshot = feed->snapshot_at(now);
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer || !snapshot.model) {
            return std::nullopt;
        }
        return (*renderer)->warm_still_images(snapshot.model, target.kind, target.id, scene, now);
    };
    if (!wait.now_ms) {
        wait.now_ms = steady_ms;
    }
    if (!wait.sleep_ms) {
        wait.sleep_ms = [](int64_t ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
    }
    return render::wait_for_still_pictures(wait);
}

}  // namespace tandra
