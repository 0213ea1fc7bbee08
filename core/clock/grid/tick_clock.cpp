#include "clock/grid/tick_clock.h"

#include <chrono>
#include <utility>

#include "base/clock.h"

namespace tandra::clock {

void StopSignal::request_stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

bool StopSignal::stop_requested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void StopSignal::wake_for_work() {
    {
        std::lock_guard lock(mutex_);
        work_ = true;
    }
    wake_.notify_all();
}

bool StopSignal::take_work() {
    std::lock_guard lock(mutex_);
    return std::exchange(work_, false);
}

GridInstant SystemTickClock::now() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    return instant_from_ns(static_cast<uint64_t>(ns < 0 ? 0 : ns));
}

int64_t SystemTickClock::unix_ms() const { return system_clock().unix_ms(); }

void SystemTickClock::sleep_until(GridInstant until, StopSignal& stop) {
    const GridDuration left = saturating_between(now(), until);
    // The grid's periods are bounded, so the wait fits a steady_clock duration.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::nanoseconds(static_cast<int64_t>(total_ns(left)));
    std::unique_lock lock(stop.mutex_);
    stop.wake_.wait_until(lock, deadline, [&] { return stop.stop_ || stop.work_; });
}

}  // namespace tandra::clock
