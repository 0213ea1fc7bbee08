#include "plugin/host/clock.h"

#include <time.h>

#include <thread>

namespace tandra::plugin::host {
namespace {

std::chrono::nanoseconds read_clock(clockid_t id) {
    timespec now{};
    ::clock_gettime(id, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class SystemHostClock final : public HostClock {
  public:
    std::chrono::nanoseconds monotonic() override { return read_clock(CLOCK_MONOTONIC); }
    std::chrono::nanoseconds wall() override { return read_clock(CLOCK_REALTIME); }
    void sleep_for(std::chrono::nanoseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace

std::shared_ptr<HostClock> system_host_clock() {
    static const auto clock = std::make_shared<SystemHostClock>();
    return clock;
}

}  // namespace tandra::plugin::host
