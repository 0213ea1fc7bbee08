#pragma once
// The wait between a device sign-in's polls: sleeps in steps of 100 ms until the time has passed,
// and stops early once the pending sign-in is cancelled.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tandra {

// The cancel flag the Twitch sign-in's cancel entry sets.
std::atomic<bool>& twitch_sign_in_cancelled();

struct WaitClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};

// True when the whole time passed without a cancel, false when `cancelled` was set first.
bool wait_unless_cancelled(uint64_t seconds, uint32_t nanoseconds,
                           const std::atomic<bool>& cancelled = twitch_sign_in_cancelled(),
                           const WaitClock& clock = {});

}  // namespace tandra
