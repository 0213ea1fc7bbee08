#pragma once
// The stack keeps no clock: every call that needs the time takes it from the caller, as an
// instant of the monotonic clock (tandra::Clock::monotonic_ns gives one: Instant{ns}).

#include <chrono>

namespace tandra::webrtc {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

}  // namespace tandra::webrtc
