#include "render/frame/clock_scheduling/clock_scheduling.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tandra::render {
namespace {

// Counts the calls; grants or refuses as told.
class FakeCalls final : public SchedulingCalls {
  public:
    explicit FakeCalls(bool grant) : grant_(grant) {}
    std::optional<Joined> join(std::string& error) override {
        ++joins;
        if (!grant_) {
            error = "Operation not permitted";
            return std::nullopt;
        }
        return Joined{granted, "real-time scheduling (SCHED_RR, priority 1)"};
    }
    void leave(const SavedScheduling& saved) override { left.push_back(saved); }

    SavedScheduling granted{SCHED_OTHER, 0, 5, true};
    int joins = 0;
    std::vector<SavedScheduling> left;

  private:
    bool grant_;
};

TEST(ClockScheduling, ARefusedRequestIsNeverGivenBack) {
    auto calls = std::make_shared<FakeCalls>(false);
    {
        ClockSchedulingOutcome outcome = join_clock_scheduling(calls);
        EXPECT_FALSE(outcome.guard.has_value());
        EXPECT_EQ(outcome.text, "ordinary scheduling (Operation not permitted)");
    }
    EXPECT_EQ(calls->joins, 1);
    EXPECT_TRUE(calls->left.empty());
}

TEST(ClockScheduling, AGrantedRequestIsGivenBackOnceWithWhatWasSaved) {
    auto calls = std::make_shared<FakeCalls>(true);
    {
        ClockSchedulingOutcome outcome = join_clock_scheduling(calls);
        ASSERT_TRUE(outcome.guard.has_value());
        EXPECT_EQ(outcome.text, "real-time scheduling (SCHED_RR, priority 1)");
        // The clock loop takes the guard; the rest of the outcome (its text) is dropped first.
        std::optional<ClockSchedulingGuard> held = std::move(outcome.guard);
        { ClockSchedulingOutcome rest = std::move(outcome); }
        EXPECT_TRUE(calls->left.empty());
    }
    ASSERT_EQ(calls->left.size(), 1u);
    EXPECT_EQ(calls->left[0], calls->granted);
}

TEST(ClockScheduling, LeavingByUnwindingGivesBackOnce) {
    auto calls = std::make_shared<FakeCalls>(true);
    try {
        ClockSchedulingOutcome outcome = join_clock_scheduling(calls);
        throw std::runtime_error("the tick loop failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(calls->left.size(), 1u);
}

TEST(ClockScheduling, AnOutcomeDroppedBeforeTheLoopGivesBackOnce) {
    auto calls = std::make_shared<FakeCalls>(true);
    { join_clock_scheduling(calls); }
    EXPECT_EQ(calls->left.size(), 1u);
}

struct ThreadScheduling {
    int policy = 0;
    int nice = 0;
};

ThreadScheduling current_scheduling() {
    ThreadScheduling now;
    now.policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    now.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return now;
}

// On this system's own scheduler, on a thread of its own: what was granted shows while the guard
// is held, and the thread is back as it was once it is dropped.
TEST(ClockScheduling, TheLinuxCallsRaiseTheThreadAndPutItBack) {
    std::thread clock([] {
        const ThreadScheduling before = current_scheduling();
        {
            ClockSchedulingOutcome outcome = join_clock_scheduling(linux_scheduling_calls());
            const ThreadScheduling during = current_scheduling();
            if (outcome.guard) {
                if (outcome.text.starts_with("real-time")) {
                    EXPECT_EQ(during.policy, SCHED_RR);
                } else {
                    EXPECT_TRUE(
                        outcome.text.starts_with("raised priority (nice -10; SCHED_RR "
                                                 "refused: "))
                        << outcome.text;
                    EXPECT_EQ(during.nice, -10);
                }
            } else {
                EXPECT_TRUE(outcome.text.starts_with("ordinary scheduling (")) << outcome.text;
                EXPECT_EQ(during.policy, before.policy);
                EXPECT_EQ(during.nice, before.nice);
            }
        }
        const ThreadScheduling after = current_scheduling();
        EXPECT_EQ(after.policy, before.policy);
        EXPECT_EQ(after.nice, before.nice);
    });
    clock.join();
    // The test's own thread was never touched.
    EXPECT_EQ(current_scheduling().policy, SCHED_OTHER);
}

// A road the ladder takes on this system's own scheduler: SCHED_RR set directly, or (SCHED_RR
// refused, no RealtimeKit) the raised nice value.
class NiceRoadOnly final : public ThreadSchedulingSteps {
  public:
    int set_policy(int policy, int priority) override {
        return policy == SCHED_RR ? EPERM : ThreadSchedulingSteps::set_policy(policy, priority);
    }
    std::unique_ptr<RealtimeKitSession> realtime_kit() override {
        class Absent final : public RealtimeKitSession {
          public:
            std::expected<RealtimeKitLimits, std::string> limits() override {
                return std::unexpected(std::string("not on the system bus"));
            }
            std::expected<void, std::string> make_thread_realtime(uint64_t, uint32_t) override {
                return std::unexpected(std::string("not on the system bus"));
            }
        };
        return std::make_unique<Absent>();
    }
};

ThreadScheduling scheduling_of_a_thread_started_now() {
    ThreadScheduling child;
    std::thread([&child] { child = current_scheduling(); }).join();
    return child;
}

// What the clock is granted stays its own: a thread it starts (a software rasterizer's workers)
// begins with ordinary scheduling. Work with no bound steps down to what the thread had and the
// pacing takes the grant again. Needs CAP_SYS_NICE, as a studio with real-time rights has.
TEST(ClockScheduling, TheGrantIsNeverInheritedAndIsGivenBackAndTakenAgainOnTheKernel) {
    struct Case {
        const char* name;
        std::shared_ptr<ThreadSchedulingSteps> steps;
        ThreadScheduling granted;
    };
    const Case cases[] = {
        {"SCHED_RR set directly", std::make_shared<ThreadSchedulingSteps>(), {SCHED_RR, 0}},
        {"a raised nice value", std::make_shared<NiceRoadOnly>(), {SCHED_OTHER, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread clock([&c] {
            const ThreadScheduling before = current_scheduling();
            ASSERT_EQ(before.policy, SCHED_OTHER);
            ClockSchedulingOutcome outcome = join_clock_scheduling(linux_scheduling_calls(c.steps));
            ASSERT_TRUE(outcome.guard) << "needs CAP_SYS_NICE: " << outcome.text;
            const ThreadScheduling granted = current_scheduling();
            EXPECT_EQ(granted.policy, c.granted.policy) << outcome.text;
            EXPECT_EQ(granted.nice, c.granted.policy == SCHED_RR ? before.nice : c.granted.nice);

            const ThreadScheduling child = scheduling_of_a_thread_started_now();
            EXPECT_EQ(child.policy, SCHED_OTHER);
            EXPECT_GE(child.nice, 0);

            outcome.guard->step_down();
            const ThreadScheduling down = current_scheduling();
            EXPECT_EQ(down.policy, before.policy);
            EXPECT_EQ(down.nice, before.nice);
            ASSERT_TRUE(outcome.guard->step_up().has_value());
            const ThreadScheduling up = current_scheduling();
            EXPECT_EQ(up.policy, granted.policy);
            EXPECT_EQ(up.nice, granted.nice);

            outcome.guard.reset();
            const ThreadScheduling after = current_scheduling();
            EXPECT_EQ(after.policy, before.policy);
            EXPECT_EQ(after.nice, before.nice);
        });
        clock.join();
    }
}

// Takes CAP_SYS_NICE out of the calling thread's effective set (capabilities are per thread), so
// it is as unprivileged as a desktop user's thread that RealtimeKit lent SCHED_RR to.
bool drop_nice_capability_of_this_thread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

// RealtimeKit lends SCHED_RR with SCHED_RESET_ON_FORK, a flag an unprivileged thread may not
// clear: the thread's own put-back keeps it, so the ordinary policy does come back.
TEST(ClockScheduling, AThreadLentRealTimeByRealtimeKitGetsItsOrdinaryPolicyBack) {
    std::thread clock([] {
        sched_param lent{};
        lent.sched_priority = sched_get_priority_min(SCHED_RR);
        ASSERT_EQ(sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &lent), 0)
            << "this test stands in for RealtimeKit and needs CAP_SYS_NICE: "
            << std::strerror(errno);
        ASSERT_TRUE(drop_nice_capability_of_this_thread()) << std::strerror(errno);
        sched_param ordinary{};
        EXPECT_NE(sched_setscheduler(0, SCHED_OTHER, &ordinary), 0)
            << "a thread without CAP_SYS_NICE cleared SCHED_RESET_ON_FORK";

        ThreadSchedulingSteps steps;
        EXPECT_EQ(steps.set_policy(SCHED_OTHER, 0), 0);
        EXPECT_EQ(current_scheduling().policy, SCHED_OTHER);
    });
    clock.join();
}

}  // namespace
}  // namespace tandra::render
