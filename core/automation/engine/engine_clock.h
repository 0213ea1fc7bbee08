#pragma once
// The engine's clock: monotonic milliseconds since the engine started, the wall clock, the local
// weekday and time of day that time windows read, and the one place every engine wait sleeps.
// Waiters sleep on the clock's condition variable and are woken by `wake` (a cancel, a stop, a run
// leaving its rule's list) or by their deadline; nothing polls. A test clock stands still until it
// is advanced, and advancing it wakes every waiter, so tests never depend on the machine's speed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

namespace tandra {

struct EngineLocalTime {
    uint8_t weekday = 0;  // 0 Monday ... 6 Sunday
    uint8_t hour = 0;
    uint8_t minute = 0;
    friend bool operator==(const EngineLocalTime&, const EngineLocalTime&) = default;
};

class EngineClock {
  public:
    virtual ~EngineClock() = default;
    // Milliseconds since the engine started; never goes back.
    virtual uint64_t now_ms() const = 0;
    // Milliseconds since 1970-01-01 UTC, 0 before 1970.
    virtual int64_t unix_ms() const = 0;
    virtual EngineLocalTime local_time() const = 0;

    // Waits until `done` holds (true) or the clock reaches `deadline_ms` (false). `done` is
    // checked under the clock's lock after every wake, so a flag set before `wake` is never
    // missed.
    bool wait_until(uint64_t deadline_ms, const std::function<bool()>& done);
    // Waits without a deadline until `done` holds.
    void wait_for(const std::function<bool()>& done);
    // Wakes every waiter to check its condition again.
    void wake();

  protected:
    // Sleeps on `lock` until woken or until the clock may have reached `deadline_ms`.
    virtual void sleep_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                             uint64_t deadline_ms) = 0;

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

// The studio's clock: the system's monotonic and wall clocks, local time from the time zone.
class SystemEngineClock final : public EngineClock {
  public:
    SystemEngineClock();
    uint64_t now_ms() const override;
    int64_t unix_ms() const override;
    EngineLocalTime local_time() const override;

  protected:
    void sleep_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                     uint64_t deadline_ms) override;

  private:
    std::chrono::steady_clock::time_point zero_;
};

// A clock for tests: it moves only when advanced.
class ManualEngineClock final : public EngineClock {
  public:
    uint64_t now_ms() const override { return now_ms_; }
    int64_t unix_ms() const override { return unix_ms_; }
    EngineLocalTime local_time() const override;
    void set_local_time(EngineLocalTime time);
    void set_unix_ms(int64_t unix_ms) { unix_ms_ = unix_ms; }
    void advance(uint64_t ms);
    // Waits, at most `bound` of real time, until some thread sleeps toward `deadline_ms`: the
    // moment a test may advance the clock past a wait it started.
    bool wait_for_sleeper(uint64_t deadline_ms, std::chrono::milliseconds bound,
                          size_t sleepers = 1);

  protected:
    void sleep_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                     uint64_t deadline_ms) override;

  private:
    std::atomic<uint64_t> now_ms_{0};
    std::atomic<int64_t> unix_ms_{1'700'000'000'000};
    std::atomic<uint32_t> local_{0};  // weekday << 16 | hour << 8 | minute
    std::mutex sleepers_lock_;
    std::condition_variable sleepers_changed_;
    std::multiset<uint64_t> sleepers_;  // the deadlines of the threads asleep now
};

}  // namespace tandra
