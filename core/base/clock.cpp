#include "base/clock.h"

#include <limits>

namespace tandra {
namespace {

constexpr int64_t ns_per_ms = 1'000'000;

class SystemClock final : public Clock {
  public:
    int64_t unix_ms() const override { return unix_ms_from(std::chrono::system_clock::now()); }

    // libstdc++ reads CLOCK_MONOTONIC here.
    std::chrono::nanoseconds monotonic_ns() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
};

int64_t saturating_ns_from_ms(int64_t ms) {
    constexpr int64_t max_ms = std::numeric_limits<int64_t>::max() / ns_per_ms;
    constexpr int64_t min_ms = std::numeric_limits<int64_t>::min() / ns_per_ms;
    if (ms > max_ms)
        return max_ms * ns_per_ms;
    if (ms < min_ms)
        return min_ms * ns_per_ms;
    return ms * ns_per_ms;
}

}  // namespace

const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

int64_t unix_ms_from(std::chrono::system_clock::time_point instant) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch());
    return ms.count() < 0 ? 0 : ms.count();
}

ManualClock::ManualClock(int64_t unix_ms, std::chrono::nanoseconds monotonic)
    : wall_ns_(saturating_ns_from_ms(unix_ms)), monotonic_ns_(monotonic.count()) {}

int64_t ManualClock::unix_ms() const {
    const int64_t ns = wall_ns_.load();
    return ns < 0 ? 0 : ns / ns_per_ms;
}

std::chrono::nanoseconds ManualClock::monotonic_ns() const {
    return std::chrono::nanoseconds(monotonic_ns_.load());
}

void ManualClock::set_unix_ms(int64_t unix_ms) {
    wall_ns_.store(saturating_ns_from_ms(unix_ms));
}

void ManualClock::set_monotonic_ns(std::chrono::nanoseconds monotonic) {
    monotonic_ns_.store(monotonic.count());
}

void ManualClock::advance(std::chrono::nanoseconds elapsed) {
    wall_ns_.fetch_add(elapsed.count());
    monotonic_ns_.fetch_add(elapsed.count());
}

}  // namespace tandra
