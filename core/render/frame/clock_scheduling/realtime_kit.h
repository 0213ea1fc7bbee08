#pragma once
// RealtimeKit: the system bus service (org.freedesktop.RealtimeKit1) that lends a desktop user's
// threads real-time scheduling when the user may not take it directly. It lends only to a process
// whose RLIMIT_RTTIME is at or below its RTTimeUSecMax, and at most its MaxRealtimePriority.

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tandra::render {

// What the service lends at most.
struct RealtimeKitLimits {
    int32_t max_realtime_priority = 0;  // MaxRealtimePriority
    int64_t rttime_usec_max = 0;        // RTTimeUSecMax: the longest a real-time thread may run
                                        // without blocking, in microseconds
};

// One conversation with the service, under one time limit for all of its calls together (from
// its start): a hung bus or service never holds the caller past it. Each error is a text that
// says why, for the log.
class RealtimeKitSession {
  public:
    virtual ~RealtimeKitSession() = default;
    virtual std::expected<RealtimeKitLimits, std::string> limits() = 0;
    // Asks for SCHED_RR at `priority` for the kernel thread `thread` of this process.
    virtual std::expected<void, std::string> make_thread_realtime(uint64_t thread,
                                                                  uint32_t priority) = 0;
};

// A session over sd-bus: on the system bus when `address` is empty (DBUS_SYSTEM_BUS_ADDRESS, else
// the standard socket), else on the bus at `address` (a D-Bus address such as "unix:path=...").
std::unique_ptr<RealtimeKitSession> realtime_kit_on_bus(std::optional<std::string> address,
                                                        std::chrono::milliseconds limit);

// The RLIMIT_RTTIME that keeps `current` where it already is within `usec_max`, else lowers both
// values to it; none when nothing needs to change. The hard value counts: the service reads it.
std::optional<rlimit> rttime_limit_within(const rlimit& current, int64_t usec_max);

}  // namespace tandra::render
