#pragma once
// The program clock thread asks for better scheduling when it starts and gives it back when it
// stops. On Linux it first asks for round-robin real-time scheduling (SCHED_RR at the lowest
// real-time priority, so it never starves the kernel's own threads); where that is refused it
// asks for a raised priority (nice -10) instead; where both are refused it runs as it was and the
// start report says why. The guard exists only while the thread holds what it was granted:
// dropping it puts back the scheduling the thread had, exactly once, on the thread that asked.
// A refused request makes no guard, so nothing is ever given back for it. What the thread is
// granted is never passed on to the threads it starts: they begin with ordinary scheduling.
// Work that is not bounded runs with the thread's ordinary scheduling: the guard can give the
// grant back for a while and take it again (see real_time_share.h).

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "render/frame/clock_scheduling/realtime_kit.h"

namespace tandra::render {

// What the thread had before: put back when the guard is dropped.
struct SavedScheduling {
    int policy = 0;
    int priority = 0;  // the real-time priority under `policy`
    int nice = 0;
    bool real_time = false;  // granted SCHED_RR; otherwise a raised nice value
    friend bool operator==(const SavedScheduling&, const SavedScheduling&) = default;
};

// What the thread was granted, to take again after work ran with its ordinary scheduling.
struct GrantedScheduling {
    bool real_time = false;  // SCHED_RR at `priority`; otherwise the nice value `nice`
    int priority = 0;
    int nice = 0;
    // Whether the calls can take it again once given back. What RealtimeKit lent cannot be
    // without asking the service again: once given back it is gone.
    bool retakeable = false;
    friend bool operator==(const GrantedScheduling&, const GrantedScheduling&) = default;
};

// The operating system's side, replaceable in tests.
class SchedulingCalls {
  public:
    virtual ~SchedulingCalls() = default;
    // Raises the calling thread: what it had before, or the system's error text.
    struct Joined {
        SavedScheduling saved;
        std::string text;  // what was granted, for the start report
        GrantedScheduling granted = {};
    };
    virtual std::optional<Joined> join(std::string& error) = 0;
    // Puts back what the calling thread had; its result is not looked at.
    virtual void leave(const SavedScheduling& saved) = 0;
    // Takes what was granted again after `leave`, on the thread that left it: empty, else why
    // it could not. Without a way back, what was left is gone.
    virtual std::expected<void, std::string> retake(const GrantedScheduling& granted);
};

// The single steps the Linux calls take on the calling thread. Each one can be replaced in tests
// (a refused SCHED_RR, a RealtimeKit on a private bus); the rest stay the system's own.
class ThreadSchedulingSteps {
  public:
    virtual ~ThreadSchedulingSteps() = default;
    // The calling thread's policy, real-time priority and nice value.
    virtual SavedScheduling current();
    // The kernel's id of the calling thread (what RealtimeKit is told).
    virtual uint64_t thread_id();
    // The real-time priority asked for: the lowest of SCHED_RR.
    virtual int round_robin_priority();
    // Sets the calling thread's policy: 0, else the errno. A real-time policy is set so that
    // the threads this one starts do not inherit it.
    virtual int set_policy(int policy, int priority);
    // Sets the calling thread's nice value: 0, else the errno. A raised one is not passed on to
    // the threads this one starts either.
    virtual int set_nice(int nice);
    // Puts the process's RLIMIT_RTTIME at or below `usec`, or says why it could not.
    virtual std::expected<void, std::string> limit_real_time_to(int64_t usec);
    // A conversation with RealtimeKit on the system bus, under its time limit.
    virtual std::unique_ptr<RealtimeKitSession> realtime_kit();
};

// How long the clock thread's start waits for the system bus and RealtimeKit at most.
inline constexpr std::chrono::milliseconds realtime_kit_limit{1000};

// The calls on Linux: SCHED_RR set by the thread, else lent by RealtimeKit, else setpriority on
// the thread's own id.
std::shared_ptr<SchedulingCalls> linux_scheduling_calls(
    std::shared_ptr<ThreadSchedulingSteps> steps = std::make_shared<ThreadSchedulingSteps>());

class ClockSchedulingGuard {
  public:
    ClockSchedulingGuard(std::shared_ptr<SchedulingCalls> calls, SavedScheduling saved,
                         GrantedScheduling granted = {});
    ClockSchedulingGuard(ClockSchedulingGuard&& other) noexcept;
    ClockSchedulingGuard& operator=(ClockSchedulingGuard&&) = delete;
    ClockSchedulingGuard(const ClockSchedulingGuard&) = delete;
    ClockSchedulingGuard& operator=(const ClockSchedulingGuard&) = delete;
    ~ClockSchedulingGuard();

    // Puts back what the thread had while the guard lives; the grant is kept to take again.
    void step_down();
    // Takes the grant again after `step_down`: empty, else why not (the thread then keeps its
    // ordinary scheduling, and later calls answer the same).
    std::expected<void, std::string> step_up();
    // Whether the thread holds what it was granted now.
    bool holds() const { return held_; }
    // Whether what was granted can be taken again once given back.
    bool retakeable() const { return granted_.retakeable && !lost_; }

  private:
    std::shared_ptr<SchedulingCalls> calls_;  // empty once moved from
    SavedScheduling saved_;
    GrantedScheduling granted_;
    bool held_ = true;
    std::optional<std::string> lost_;  // why the grant could not be taken again
};

// The start report's part: the guard when granted, and the line that says what happened:
// "real-time scheduling (SCHED_RR, priority N, set directly)", "real-time scheduling through
// RealtimeKit (SCHED_RR, priority N; ...)", "raised priority (nice -10; ...)", or
// "ordinary scheduling (...)", where "..." says why each earlier road was closed.
struct ClockSchedulingOutcome {
    std::optional<ClockSchedulingGuard> guard;
    std::string text;
};

// Called on the clock thread itself, before its first tick. Never retried.
ClockSchedulingOutcome join_clock_scheduling(std::shared_ptr<SchedulingCalls> calls);

}  // namespace tandra::render
