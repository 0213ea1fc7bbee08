#pragma once
// The update service's time: the wall clock for "last checked", the monotonic clock for its
// intervals, and its pauses (the busy poll, the download retries), behind one interface so
// tests drive it by hand.

#include <chrono>
#include <cstdint>
#include <memory>

#include "base/clock.h"

namespace tandra::update {

class UpdateClock {
  public:
    virtual ~UpdateClock() = default;
    virtual int64_t unix_ms() const = 0;
    virtual std::chrono::nanoseconds monotonic() const = 0;
    // Returns once `pause` has passed on this clock.
    virtual void sleep_for(std::chrono::nanoseconds pause) = 0;
};

// The system's clocks and real pauses.
std::shared_ptr<UpdateClock> system_update_clock();

// A clock that stands still but for its pauses: each pause moves both clocks on by its length
// at once and returns. Tests see exactly how much time the service let pass.
class SteppingUpdateClock final : public UpdateClock {
  public:
    explicit SteppingUpdateClock(int64_t unix_ms = 1'700'000'000'000);
    int64_t unix_ms() const override;
    std::chrono::nanoseconds monotonic() const override;
    void sleep_for(std::chrono::nanoseconds pause) override;
    // Lets time pass without a pause.
    void advance(std::chrono::nanoseconds elapsed);
    // The pauses taken so far, added up.
    std::chrono::nanoseconds paused() const;

  private:
    ManualClock clock_;
    std::atomic<int64_t> paused_ns_{0};
};

}  // namespace tandra::update
