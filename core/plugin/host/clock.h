#pragma once
// The clock the host supervision reads: monotonic time for heartbeats, back-off and the
// connection limits, wall time for the socket's run suffix. Tests give a fake one whose sleeps
// only move its time on.

#include <chrono>
#include <memory>

namespace tandra::plugin::host {

class HostClock {
  public:
    virtual ~HostClock() = default;
    // CLOCK_MONOTONIC.
    virtual std::chrono::nanoseconds monotonic() = 0;
    // CLOCK_REALTIME, since 1970-01-01 UTC.
    virtual std::chrono::nanoseconds wall() = 0;
    virtual void sleep_for(std::chrono::nanoseconds duration) = 0;
};

std::shared_ptr<HostClock> system_host_clock();

}  // namespace tandra::plugin::host
