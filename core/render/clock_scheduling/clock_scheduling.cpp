#include "render/clock_scheduling/clock_scheduling.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tandra::render {

namespace {

constexpr int raised_nice = -10;

class LinuxSchedulingCalls final : public SchedulingCalls {
  public:
    std::optional<Joined> join(std::string& error) override {
        SavedScheduling saved;
        sched_param param{};
        if (pthread_getschedparam(pthread_self(), &saved.policy, &param) != 0) {
            saved.policy = SCHED_OTHER;
        }
        saved.priority = param.sched_priority;
        const id_t thread = static_cast<id_t>(gettid());
        errno = 0;
        saved.nice = getpriority(PRIO_PROCESS, thread);
        if (errno != 0) {
            saved.nice = 0;
        }

        sched_param wanted{};
        wanted.sched_priority = sched_get_priority_min(SCHED_RR);
        const int rr = pthread_setschedparam(pthread_self(), SCHED_RR, &wanted);
        if (rr == 0) {
            saved.real_time = true;
            return Joined{saved, "real-time scheduling (SCHED_RR, priority " +
                                     std::to_string(wanted.sched_priority) + ")"};
        }
        if (setpriority(PRIO_PROCESS, thread, raised_nice) == 0) {
            return Joined{saved, "raised priority (nice " + std::to_string(raised_nice) + ")"};
        }
        error = std::strerror(errno);
        return std::nullopt;
    }

    void leave(const SavedScheduling& saved) override {
        if (saved.real_time) {
            sched_param param{};
            param.sched_priority = saved.priority;
            pthread_setschedparam(pthread_self(), saved.policy, &param);
        } else {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), saved.nice);
        }
    }
};

}  // namespace

std::shared_ptr<SchedulingCalls> linux_scheduling_calls() {
    return std::make_shared<LinuxSchedulingCalls>();
}

ClockSchedulingGuard::ClockSchedulingGuard(std::shared_ptr<SchedulingCalls> calls,
                                           SavedScheduling saved)
    : calls_(std::move(calls)), saved_(saved) {}

ClockSchedulingGuard::ClockSchedulingGuard(ClockSchedulingGuard&& other) noexcept
    : calls_(std::exchange(other.calls_, nullptr)), saved_(other.saved_) {}

ClockSchedulingGuard::~ClockSchedulingGuard() {
    if (calls_) {
        calls_->leave(saved_);
    }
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
    outcome.guard.emplace(std::move(calls), joined->saved);
    return outcome;
}

}  // namespace tandra::render
