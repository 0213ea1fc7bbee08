#pragma once
// Time as the program clock sees it: the monotonic instant its grid stands on, the wall clock its
// pictures show, and a sleep that a stop request wakes. Tests drive a fake one.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "clock/grid/grid_time.h"

namespace tandra::clock {

// The clock thread's stop request; setting it wakes every sleep at once. Work handed to the
// clock thread between two ticks wakes its sleep too, until the clock takes it.
class StopSignal {
  public:
    void request_stop();
    bool stop_requested() const;
    void wake_for_work();
    // Whether work was handed over since the last call.
    bool take_work();

  private:
    friend class SystemTickClock;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool work_ = false;
};

class TickClock {
  public:
    virtual ~TickClock() = default;
    virtual GridInstant now() const = 0;
    virtual int64_t unix_ms() const = 0;  // 0 before 1970
    // Sleeps until `until` or until `stop` is requested or work is handed over, whichever comes
    // first.
    virtual void sleep_until(GridInstant until, StopSignal& stop) = 0;
};

// The system's monotonic and wall clocks and a real sleep.
class SystemTickClock final : public TickClock {
  public:
    GridInstant now() const override;
    int64_t unix_ms() const override;
    void sleep_until(GridInstant until, StopSignal& stop) override;
};

}  // namespace tandra::clock
