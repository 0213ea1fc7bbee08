#include "automation/engine/engine_clock.h"

#include <ctime>

#include "base/clock.h"

namespace tandra {

bool EngineClock::wait_until(uint64_t deadline_ms, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (done()) {
            return true;
        }
        if (now_ms() >= deadline_ms) {
            return false;
        }
        sleep_until(lock, cv_, deadline_ms);
    }
}

void EngineClock::wait_for(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, done);
}

void EngineClock::wake() {
    { std::lock_guard lock(mutex_); }
    cv_.notify_all();
}

SystemEngineClock::SystemEngineClock() : zero_(std::chrono::steady_clock::now()) {}

uint64_t SystemEngineClock::now_ms() const {
    const auto elapsed = std::chrono::steady_clock::now() - zero_;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int64_t SystemEngineClock::unix_ms() const { return system_clock().unix_ms(); }

EngineLocalTime SystemEngineClock::local_time() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_wday counts from Sunday; the engine's weekdays from Monday.
    return EngineLocalTime{static_cast<uint8_t>((local.tm_wday + 6) % 7),
                           static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min)};
}

void SystemEngineClock::sleep_until(std::unique_lock<std::mutex>& lock,
                                    std::condition_variable& cv, uint64_t deadline_ms) {
    // A far deadline ("never") is slept toward a day at a time: the time point never overflows.
    constexpr uint64_t day_ms = 86'400'000;
    const uint64_t now = now_ms();
    if (now >= deadline_ms) {
        return;  // reached since the caller looked
    }
    const uint64_t until = deadline_ms - now > day_ms ? now + day_ms : deadline_ms;
    cv.wait_until(lock, zero_ + std::chrono::milliseconds(until));
}

EngineLocalTime ManualEngineClock::local_time() const {
    const uint32_t packed = local_;
    return EngineLocalTime{static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                           static_cast<uint8_t>(packed)};
}

void ManualEngineClock::set_local_time(EngineLocalTime time) {
    local_ = uint32_t{time.weekday} << 16 | uint32_t{time.hour} << 8 | time.minute;
    wake();
}

void ManualEngineClock::advance(uint64_t ms) {
    now_ms_ += ms;
    unix_ms_ += static_cast<int64_t>(ms);
    wake();
}

void ManualEngineClock::sleep_until(std::unique_lock<std::mutex>& lock,
                                    std::condition_variable& cv, uint64_t deadline_ms) {
    std::multiset<uint64_t>::iterator mine;
    {
        std::lock_guard sleepers(sleepers_lock_);
        mine = sleepers_.insert(deadline_ms);
    }
    sleepers_changed_.notify_all();
    cv.wait(lock);  // only an advance or a wake moves this clock's waiters
    std::lock_guard sleepers(sleepers_lock_);
    sleepers_.erase(mine);
}

bool ManualEngineClock::wait_for_sleeper(uint64_t deadline_ms, std::chrono::milliseconds bound,
                                         size_t count) {
    std::unique_lock sleepers(sleepers_lock_);
    return sleepers_changed_.wait_for(sleepers, bound,
                                      [&] { return sleepers_.count(deadline_ms) >= count; });
}

}  // namespace tandra
