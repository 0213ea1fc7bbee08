#include "media/open/open_watchdog.h"

#include <thread>
#include <utility>

namespace tandra {

OpenWatchdog::OpenWatchdog(std::chrono::nanoseconds deadline, StopFlag cancel, Now now)
    : now_(std::move(now)),
      start_(now_()),
      cancel_(std::move(cancel)),
      deadline_ns_(deadline.count() < 0 ? 0 : deadline.count()) {}

std::chrono::nanoseconds OpenWatchdog::elapsed() const {
    return now_() - start_;
}

int OpenWatchdog::interrupt(void* watchdog) {
    return watchdog == nullptr ? 0 : static_cast<OpenWatchdog*>(watchdog)->check();
}

int OpenWatchdog::check() {
    ++calls_;
    if (abort_.load()) {
        return 1;
    }
    if (!armed_.load()) {
        return 0;
    }
    if (outcome_.load() != WatchdogOutcome::None) {
        return 1;
    }
    if (stop_raised()) {
        outcome_.store(WatchdogOutcome::CalledOff);
        return 1;
    }
    int64_t now = elapsed().count();
    if (now >= deadline_ns_) {
        outcome_.store(WatchdogOutcome::TimedOut);
        return 1;
    }
    constexpr int64_t busy_gap_ns = 1'000'000;
    const int64_t last = last_call_ns_.load();
    if (last != 0 && now - last < busy_gap_ns) {
        ++throttled_;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        now = elapsed().count();
    }
    last_call_ns_.store(now);
    return 0;
}

}  // namespace tandra
