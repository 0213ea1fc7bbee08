#include "switches/cancellable_wait.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace tandra {

std::atomic<bool>& twitch_sign_in_cancelled() {
    static std::atomic<bool> cancelled{false};
    return cancelled;
}

bool wait_unless_cancelled(uint64_t whole_seconds, uint32_t nanoseconds,
                           const std::atomic<bool>& cancelled, const WaitClock& clock) {
    using namespace std::chrono;
    auto now = clock.now ? clock.now : [] { return steady_clock::now(); };
    auto sleep = clock.sleep ? clock.sleep
                             : [](milliseconds time) { std::this_thread::sleep_for(time); };
    const steady_clock::time_point start = now();
    // A time beyond what the clock can hold waits until a cancel.
    const auto limit = duration_cast<std::chrono::seconds>(steady_clock::time_point::max() - start).count();
    const steady_clock::time_point deadline =
        whole_seconds >= static_cast<uint64_t>(limit)
            ? steady_clock::time_point::max()
            : start + std::chrono::seconds(whole_seconds) + duration_cast<steady_clock::duration>(
                                                          std::chrono::nanoseconds(nanoseconds));
    while (true) {
        if (cancelled.load()) return false;
        const steady_clock::time_point at = now();
        if (at >= deadline) return true;
        sleep(std::min(milliseconds(100), ceil<milliseconds>(deadline - at)));
    }
}

}  // namespace tandra
