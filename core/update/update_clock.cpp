#include "update/update_clock.h"

#include <thread>

namespace tandra::update {
namespace {

class SystemUpdateClock final : public UpdateClock {
  public:
    int64_t unix_ms() const override { return system_clock().unix_ms(); }
    std::chrono::nanoseconds monotonic() const override { return system_clock().monotonic_ns(); }
    void sleep_for(std::chrono::nanoseconds pause) override { std::this_thread::sleep_for(pause); }
};

}  // namespace

std::shared_ptr<UpdateClock> system_update_clock() {
    static const std::shared_ptr<UpdateClock> clock = std::make_shared<SystemUpdateClock>();
    return clock;
}

SteppingUpdateClock::SteppingUpdateClock(int64_t unix_ms) : clock_(unix_ms) {}

int64_t SteppingUpdateClock::unix_ms() const {
    return clock_.unix_ms();
}

std::chrono::nanoseconds SteppingUpdateClock::monotonic() const {
    return clock_.monotonic_ns();
}

void SteppingUpdateClock::sleep_for(std::chrono::nanoseconds pause) {
    paused_ns_ += pause.count();
    clock_.advance(pause);
    // Lets the other threads of a test run between the pauses of a polling loop.
    std::this_thread::yield();
}

void SteppingUpdateClock::advance(std::chrono::nanoseconds elapsed) {
    clock_.advance(elapsed);
}

std::chrono::nanoseconds SteppingUpdateClock::paused() const {
    return std::chrono::nanoseconds(paused_ns_.load());
}

}  // namespace tandra::update
