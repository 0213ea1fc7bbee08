#pragma once
// The record FFmpeg's interrupt callback consults while an input opens or reads: it cuts a
// blocking call short when the deadline passes or the caller's stop flag is raised, and, once the
// open has succeeded and it is disarmed, only when asked to abort.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "media/slots/stop_flag.h"

namespace tandra {

enum class WatchdogOutcome : uint8_t { None, TimedOut, CalledOff };

class OpenWatchdog {
  public:
    // The time the deadline and the gaps between calls are read on; tests pass their own.
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    OpenWatchdog(std::chrono::nanoseconds deadline, StopFlag cancel,
                 Now now = std::chrono::steady_clock::now);

    // FFmpeg's interrupt callback, the watchdog its opaque value: 1 stops the blocking call.
    // Calls less than 1 ms apart before the deadline sleep 2 ms, so a busy loop of FFmpeg's does
    // not spin a processor.
    static int interrupt(void* watchdog);

    std::chrono::nanoseconds elapsed() const;
    WatchdogOutcome outcome() const { return outcome_.load(); }
    bool armed() const { return armed_.load(); }
    bool stop_raised() const { return tandra::stop_raised(cancel_); }
    const StopFlag& cancel() const { return cancel_; }
    uint64_t calls() const { return calls_.load(); }
    uint64_t throttled() const { return throttled_.load(); }

    // The deadline no longer applies; only `abort` still interrupts.
    void disarm() { armed_.store(false); }
    // Cuts the next blocking call short, armed or not.
    void abort() { abort_.store(true); }

  private:
    int check();

    Now now_;
    std::chrono::steady_clock::time_point start_;
    StopFlag cancel_;
    int64_t deadline_ns_;
    std::atomic<int64_t> last_call_ns_ = 0;
    std::atomic<uint64_t> calls_ = 0;
    std::atomic<uint64_t> throttled_ = 0;
    std::atomic<bool> armed_ = true;
    std::atomic<bool> abort_ = false;
    std::atomic<WatchdogOutcome> outcome_ = WatchdogOutcome::None;
};

}  // namespace tandra
