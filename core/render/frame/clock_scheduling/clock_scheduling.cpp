#include "render/frame/clock_scheduling/clock_scheduling.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tandra::render {

namespace {

constexpr int raised_nice = -10;

std::string errno_text(int error) {
    return std::strerror(error);
}

// RealtimeKit's part of the ladder: the priority it lent, or why it lent none. The rlimit is set
// only once the service has answered, so a system without it keeps the process's own.
std::expected<int, std::string> lend_through_realtime_kit(ThreadSchedulingSteps& steps,
                                                          int wanted) {
    std::unique_ptr<RealtimeKitSession> kit = steps.realtime_kit();
    const std::expected<RealtimeKitLimits, std::string> limits = kit->limits();
    if (!limits) {
        return std::unexpected(limits.error());
    }
    const int priority = std::min(wanted, static_cast<int>(limits->max_realtime_priority));
    if (priority < 1) {
        return std::unexpected("lends no real-time priority (MaxRealtimePriority " +
                               std::to_string(limits->max_realtime_priority) + ")");
    }
    // A limit of nothing would have the kernel end the process at its first tick.
    if (limits->rttime_usec_max <= 0) {
        return std::unexpected("lends no real-time time (RTTimeUSecMax " +
                               std::to_string(limits->rttime_usec_max) + ")");
    }
    if (auto limited = steps.limit_real_time_to(limits->rttime_usec_max); !limited) {
        return std::unexpected(limited.error());
    }
    if (auto made = kit->make_thread_realtime(steps.thread_id(), static_cast<uint32_t>(priority));
        !made) {
        return std::unexpected(made.error());
    }
    return priority;
}

class LinuxSchedulingCalls final : public SchedulingCalls {
  public:
    explicit LinuxSchedulingCalls(std::shared_ptr<ThreadSchedulingSteps> steps)
        : steps_(std::move(steps)) {}

    std::optional<Joined> join(std::string& error) override {
        SavedScheduling saved = steps_->current();
        const int wanted = steps_->round_robin_priority();
        const int direct = steps_->set_policy(SCHED_RR, wanted);
        if (direct == 0) {
            saved.real_time = true;
            return Joined{saved,
                          "real-time scheduling (SCHED_RR, priority " + std::to_string(wanted) +
                              ", set directly)",
                          GrantedScheduling{
                              .real_time = true, .priority = wanted, .retakeable = true}};
        }
        const std::string refused = "SCHED_RR refused: " + errno_text(direct);
        const std::expected<int, std::string> lent = lend_through_realtime_kit(*steps_, wanted);
        if (lent) {
            saved.real_time = true;
            return Joined{saved,
                          "real-time scheduling through RealtimeKit (SCHED_RR, priority " +
                              std::to_string(*lent) + "; " + refused + ")",
                          GrantedScheduling{
                              .real_time = true, .priority = *lent, .retakeable = false}};
        }
        const std::string kit = "RealtimeKit: " + lent.error();
        const int nice = steps_->set_nice(raised_nice);
        if (nice == 0) {
            return Joined{saved,
                          "raised priority (nice " + std::to_string(raised_nice) + "; " +
                              refused + "; " + kit + ")",
                          GrantedScheduling{.nice = raised_nice, .retakeable = true}};
        }
        error = refused + "; " + kit + "; nice " + std::to_string(raised_nice) +
                " refused: " + errno_text(nice);
        return std::nullopt;
    }

    void leave(const SavedScheduling& saved) override {
        if (saved.real_time) {
            steps_->set_policy(saved.policy, saved.priority);
        } else {
            steps_->set_nice(saved.nice);
        }
    }

    std::expected<void, std::string> retake(const GrantedScheduling& granted) override {
        if (!granted.retakeable) {
            return std::unexpected(std::string("RealtimeKit lends it only once"));
        }
        const int error = granted.real_time ? steps_->set_policy(SCHED_RR, granted.priority)
                                            : steps_->set_nice(granted.nice);
        if (error != 0) {
            return std::unexpected(errno_text(error));
        }
        return {};
    }

  private:
    std::shared_ptr<ThreadSchedulingSteps> steps_;
};

}  // namespace

SavedScheduling ThreadSchedulingSteps::current() {
    // The kernel's own answer: glibc's pthread_getschedparam may answer what it last set itself,
    // which RealtimeKit's change does not pass through.
    SavedScheduling saved;
    const int policy = sched_getscheduler(0);
    saved.policy = policy < 0 ? SCHED_OTHER : (policy & ~SCHED_RESET_ON_FORK);
    sched_param param{};
    saved.priority = sched_getparam(0, &param) == 0 ? param.sched_priority : 0;
    errno = 0;
    saved.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno != 0) {
        saved.nice = 0;
    }
    return saved;
}

uint64_t ThreadSchedulingSteps::thread_id() {
    return static_cast<uint64_t>(gettid());
}

int ThreadSchedulingSteps::round_robin_priority() {
    return sched_get_priority_min(SCHED_RR);
}

int ThreadSchedulingSteps::set_policy(int policy, int priority) {
    // RealtimeKit lends SCHED_RR with SCHED_RESET_ON_FORK, which an unprivileged thread may not
    // clear: the flag the thread holds is kept, or putting the old policy back would be refused.
    // A real-time policy sets it too: threads started meanwhile (a software rasterizer's, a
    // driver's) begin with ordinary scheduling rather than share the clock's.
    const int held = sched_getscheduler(0);
    int keep = held < 0 ? 0 : (held & SCHED_RESET_ON_FORK);
    if (policy == SCHED_RR || policy == SCHED_FIFO) {
        keep |= SCHED_RESET_ON_FORK;
    }
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(0, policy | keep, &param) == 0 ? 0 : errno;
}

int ThreadSchedulingSteps::set_nice(int nice) {
    if (nice < 0) {
        // A raised nice value is not passed on to the threads this one starts.
        const int held = sched_getscheduler(0);
        if (held >= 0 && (held & SCHED_RESET_ON_FORK) == 0) {
            sched_param param{};
            (void)sched_getparam(0, &param);
            (void)sched_setscheduler(0, held | SCHED_RESET_ON_FORK, &param);
        }
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0 ? 0 : errno;
}

std::expected<void, std::string> ThreadSchedulingSteps::limit_real_time_to(int64_t usec) {
    rlimit current{};
    if (getrlimit(RLIMIT_RTTIME, &current) != 0) {
        return std::unexpected("RLIMIT_RTTIME could not be read (" + errno_text(errno) + ")");
    }
    const std::optional<rlimit> lowered = rttime_limit_within(current, usec);
    if (lowered && setrlimit(RLIMIT_RTTIME, &*lowered) != 0) {
        return std::unexpected("RLIMIT_RTTIME could not be set to " + std::to_string(usec) +
                               " us (" + errno_text(errno) + ")");
    }
    return {};
}

std::unique_ptr<RealtimeKitSession> ThreadSchedulingSteps::realtime_kit() {
    return realtime_kit_on_bus(std::nullopt, realtime_kit_limit);
}

std::shared_ptr<SchedulingCalls> linux_scheduling_calls(
    std::shared_ptr<ThreadSchedulingSteps> steps) {
    return std::make_shared<LinuxSchedulingCalls>(std::move(steps));
}

std::expected<void, std::string> SchedulingCalls::retake(const GrantedScheduling&) {
    return std::unexpected(std::string("these calls cannot take it again"));
}

ClockSchedulingGuard::ClockSchedulingGuard(std::shared_ptr<SchedulingCalls> calls,
                                           SavedScheduling saved, GrantedScheduling granted)
    : calls_(std::move(calls)), saved_(saved), granted_(granted) {}

ClockSchedulingGuard::ClockSchedulingGuard(ClockSchedulingGuard&& other) noexcept
    : calls_(std::exchange(other.calls_, nullptr)),
      saved_(other.saved_),
      granted_(other.granted_),
      held_(other.held_),
      lost_(std::move(other.lost_)) {}

ClockSchedulingGuard::~ClockSchedulingGuard() {
    if (calls_ && held_) {
        calls_->leave(saved_);
    }
}

void ClockSchedulingGuard::step_down() {
    if (calls_ && held_) {
        calls_->leave(saved_);
        held_ = false;
    }
}

std::expected<void, std::string> ClockSchedulingGuard::step_up() {
    if (!calls_ || held_) {
        return {};
    }
    if (lost_) {
        return std::unexpected(*lost_);
    }
    if (std::expected<void, std::string> taken = calls_->retake(granted_); !taken) {
        lost_ = taken.error();
        return taken;
    }
    held_ = true;
    return {};
}

ClockSchedulingOutcome join_clock_scheduling(std::shared_ptr<SchedulingCalls> calls) {
    std::string error;
    std::optional<SchedulingCalls::Joined> joined = calls->join(error);
    ClockSchedulingOutcome outcome;
    if (!joined) {
        outcome.text = "ordinary scheduling (" + error + ")";
        return outcome;
    }
    outcome.text = std::move(joined->text);
    outcome.guard.emplace(std::move(calls), joined->saved, joined->granted);
    return outcome;
}

}  // namespace tandra::render
