#pragma once
// The system monitor: from the first ask on, it takes a reading every second on the thread
// "tandra-usage" and keeps the sample between its last two readings, so that the status bar's
// frequent asks never wait for /proc to be walked.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "base/thread.h"
#include "sysmon/usage_sample.h"

namespace tandra::sysmon {

inline constexpr std::chrono::seconds usage_period{1};

class UsageMonitor {
  public:
    using Reader = std::function<UsageReading()>;
    // With `on_thread` false nothing reads by itself: each `take_reading` is one step.
    UsageMonitor(Reader read, MachineFacts machine, bool on_thread = true);
    // Stops the sampling thread and waits for it.
    ~UsageMonitor();
    UsageMonitor(const UsageMonitor&) = delete;
    UsageMonitor& operator=(const UsageMonitor&) = delete;

    // The latest sample; none until two readings were taken. The first call starts the thread.
    std::optional<UsageSample> latest();

    // Takes one reading now: from the second one on there is a sample.
    void take_reading();

  private:
    Reader read_;
    MachineFacts machine_;
    bool on_thread_;
    std::mutex mutex_;  // guards what follows
    std::optional<UsageReading> last_;
    std::optional<UsageSample> sample_;
    bool started_ = false;
    NamedThread thread_;  // last: it stops before the members it reads go
};

// The process's monitor of this process and those it started, from /proc.
UsageMonitor& system_usage_monitor();

}  // namespace tandra::sysmon
