#pragma once
// The controller's clock as a test moves it: its tick passes come only when the test advances
// it past their due time; a wait ends at a wake-up or once the clock is past its deadline. It
// counts the waits that had no deadline.

#include <atomic>
#include <chrono>
#include <mutex>

#include "control/controller/tick_loop.h"

namespace tandra::control::testing {

class StepClock final : public TickClock {
  public:
    TimePoint now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void advance(std::chrono::milliseconds by) {
        std::lock_guard lock(mutex_);
        now_ += by;
    }
    bool wait_for_wake(Receiver<Wake>& wake, TimePoint deadline) override {
        if (deadline == TimePoint::max()) {
            ++waits_without_limit;
        }
        for (;;) {
            const auto got = wake.recv_timeout(std::chrono::milliseconds(2));
            if (got) {
                return true;
            }
            if (got.error() == RecvError::Disconnected || now() >= deadline) {
                return false;
            }
        }
    }

    std::atomic<int> waits_without_limit = 0;

  private:
    std::mutex mutex_;  // "step clock"
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

}  // namespace tandra::control::testing
