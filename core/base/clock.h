#pragma once
// The wall clock and the monotonic clock, behind one interface so that tests and replays can
// drive time by hand.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tandra {

class Clock {
  public:
    virtual ~Clock() = default;

    // Milliseconds since 1970-01-01 UTC; never negative: a clock set before 1970 reads as 0.
    virtual int64_t unix_ms() const = 0;

    // Time since an arbitrary fixed point; never goes back. Only differences mean anything.
    virtual std::chrono::nanoseconds monotonic_ns() const = 0;
};

// The system's wall clock and monotonic clock; one for the whole process.
const Clock& system_clock();

// A wall-clock reading in milliseconds since 1970, rounded down, with instants before 1970 as 0.
int64_t unix_ms_from(std::chrono::system_clock::time_point instant);

// A clock for tests: it stands still until set or advanced. Safe to read and change from any
// thread.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t unix_ms = 0, std::chrono::nanoseconds monotonic = {});

    int64_t unix_ms() const override;
    std::chrono::nanoseconds monotonic_ns() const override;

    // Sets the wall clock alone, as a user or time service would; may go back or before 1970.
    void set_unix_ms(int64_t unix_ms);
    // Unlike a real monotonic clock this one may be set back, to replay a case.
    void set_monotonic_ns(std::chrono::nanoseconds monotonic);
    // Lets time pass: both clocks move on by `elapsed`.
    void advance(std::chrono::nanoseconds elapsed);

  private:
    // The wall clock is kept in nanoseconds so that advancing in steps below a millisecond adds
    // up; the range covers years 1678 to 2262.
    std::atomic<int64_t> wall_ns_;
    std::atomic<int64_t> monotonic_ns_;
};

}  // namespace tandra
