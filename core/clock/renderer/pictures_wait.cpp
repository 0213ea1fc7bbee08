#include "clock/renderer/pictures_wait.h"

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

// The bounded wait on the steady clock, sleeping between tries, unless `wait` brings its own.
bool wait_on_renderer(render::StillWarmupWait wait) {
    if (!wait.now_ms) {
        wait.now_ms = steady_ms;
    }
    if (!wait.sleep_ms) {
        // The clock's ticks take the slot meanwhile and take in what has arrived.
        wait.sleep_ms = [](int64_t ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
    }
    return render::wait_for_still_pictures(wait);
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
    return wait_on_renderer(std::move(wait));
}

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
    wait.limit_ms = patience.count();
    wait.pause_ms = check.count();
    wait_on_renderer(std::move(wait));
}

}  // namespace tandra
