#pragma once
// The program clock thread asks for better scheduling when it starts and gives it back when it
// stops. On Linux it first asks for round-robin real-time scheduling (SCHED_RR at the lowest
// real-time priority, so it never starves the kernel's own threads); where that is refused it
// asks for a raised priority (nice -10) instead; where both are refused it runs as it was and the
// start report says why. The guard exists only while the thread holds what it was granted:
// dropping it puts back the scheduling the thread had, exactly once, on the thread that asked.
// A refused request makes no guard, so nothing is ever given back for it.

#include <memory>
#include <optional>
#include <string>

namespace tandra::render {

// What the thread had before: put back when the guard is dropped.
struct SavedScheduling {
    int policy = 0;
    int priority = 0;  // the real-time priority under `policy`
    int nice = 0;
    bool real_time = false;  // granted SCHED_RR; otherwise a raised nice value
    friend bool operator==(const SavedScheduling&, const SavedScheduling&) = default;
};

// The operating system's side, replaceable in tests.
class SchedulingCalls {
  public:
    virtual ~SchedulingCalls() = default;
    // Raises the calling thread: what it had before, or the system's error text.
    struct Joined {
        SavedScheduling saved;
        std::string text;  // what was granted, for the start report
    };
    virtual std::optional<Joined> join(std::string& error) = 0;
    // Puts back what the calling thread had; its result is not looked at.
    virtual void leave(const SavedScheduling& saved) = 0;
};

// The calls on Linux: pthread_setschedparam, then setpriority on the thread's own id.
std::shared_ptr<SchedulingCalls> linux_scheduling_calls();

class ClockSchedulingGuard {
  public:
    ClockSchedulingGuard(std::shared_ptr<SchedulingCalls> calls, SavedScheduling saved);
    ClockSchedulingGuard(ClockSchedulingGuard&& other) noexcept;
    ClockSchedulingGuard& operator=(ClockSchedulingGuard&&) = delete;
    ClockSchedulingGuard(const ClockSchedulingGuard&) = delete;
    ClockSchedulingGuard& operator=(const ClockSchedulingGuard&) = delete;
    ~ClockSchedulingGuard();

  private:
    std::shared_ptr<SchedulingCalls> calls_;  // empty once moved from
    SavedScheduling saved_;
};

// The start report's part: the guard when granted, and the line that says what happened:
// "real-time scheduling (SCHED_RR, priority N)", "raised priority (nice -10)", or
// "ordinary scheduling (" + the system's error + ")".
struct ClockSchedulingOutcome {
    std::optional<ClockSchedulingGuard> guard;
    std::string text;
};

// Called on the clock thread itself, before its first tick. Never retried.
ClockSchedulingOutcome join_clock_scheduling(std::shared_ptr<SchedulingCalls> calls);

}  // namespace tandra::render
