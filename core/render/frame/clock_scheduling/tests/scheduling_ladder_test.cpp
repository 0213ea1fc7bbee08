// The roads the Linux calls try in turn, on scripted steps: which ones are taken, in which order,
// what the start report says, and what is given back.
#include <gtest/gtest.h>
#include <sched.h>

#include <cerrno>
#include <string>
#include <vector>

#include "render/frame/clock_scheduling/clock_scheduling.h"

namespace tandra::render {
namespace {

struct LadderScript {
    int round_robin_error = EPERM;
    int wanted = 1;
    std::expected<RealtimeKitLimits, std::string> limits = RealtimeKitLimits{20, 200000};
    std::expected<void, std::string> rttime = {};
    std::expected<void, std::string> made = {};
    int nice_error = 0;
};

// Writes each step it is asked for into `events`.
class ScriptedKit final : public RealtimeKitSession {
  public:
    ScriptedKit(const LadderScript& script, std::vector<std::string>& events)
        : script_(script), events_(events) {}
    std::expected<RealtimeKitLimits, std::string> limits() override {
        events_.push_back("limits");
        return script_.limits;
    }
    std::expected<void, std::string> make_thread_realtime(uint64_t thread,
                                                          uint32_t priority) override {
        events_.push_back("realtime " + std::to_string(thread) + " " + std::to_string(priority));
        return script_.made;
    }

  private:
    const LadderScript& script_;
    std::vector<std::string>& events_;
};

class ScriptedSteps final : public ThreadSchedulingSteps {
  public:
    explicit ScriptedSteps(LadderScript script) : script(std::move(script)) {}
    SavedScheduling current() override { return {SCHED_OTHER, 0, 3, false}; }
    uint64_t thread_id() override { return 4242; }
    int round_robin_priority() override { return script.wanted; }
    int set_policy(int policy, int priority) override {
        events.push_back("policy " + std::to_string(policy) + " " + std::to_string(priority));
        return policy == SCHED_RR ? script.round_robin_error : 0;
    }
    int set_nice(int nice) override {
        events.push_back("nice " + std::to_string(nice));
        return nice == -10 ? script.nice_error : 0;
    }
    std::expected<void, std::string> limit_real_time_to(int64_t usec) override {
        events.push_back("rttime " + std::to_string(usec));
        return script.rttime;
    }
    std::unique_ptr<RealtimeKitSession> realtime_kit() override {
        return std::make_unique<ScriptedKit>(script, events);
    }

    LadderScript script;
    std::vector<std::string> events;
};

struct LadderCase {
    const char* name;
    LadderScript script;
    bool granted;
    std::string text;
    std::vector<std::string> joined;  // the steps taken while joining
    std::vector<std::string> left;    // the steps taken when the guard is dropped
};

std::vector<LadderCase> ladder_cases() {
    const std::string refused = "SCHED_RR refused: Operation not permitted";
    const std::string policy_rr = "policy " + std::to_string(SCHED_RR) + " ";
    const std::string put_back = "policy " + std::to_string(SCHED_OTHER) + " 0";
    return {
        {"the thread's own request is enough",
         {.round_robin_error = 0},
         true,
         "real-time scheduling (SCHED_RR, priority 1, set directly)",
         {policy_rr + "1"},
         {put_back}},
        {"RealtimeKit lends at most its highest priority, after the rlimit",
         {.wanted = 5, .limits = RealtimeKitLimits{3, 200000}},
         true,
         "real-time scheduling through RealtimeKit (SCHED_RR, priority 3; " + refused + ")",
         {policy_rr + "5", "limits", "rttime 200000", "realtime 4242 3"},
         {put_back}},
        {"no RealtimeKit: the nice value, the rlimit untouched",
         {.limits = std::unexpected(std::string("not on the system bus"))},
         true,
         "raised priority (nice -10; " + refused + "; RealtimeKit: not on the system bus)",
         {policy_rr + "1", "limits", "nice -10"},
         {"nice 3"}},
        {"RealtimeKit refuses the thread",
         {.made = std::unexpected(std::string("refused (Operation not permitted)"))},
         true,
         "raised priority (nice -10; " + refused +
             "; RealtimeKit: refused (Operation not permitted))",
         {policy_rr + "1", "limits", "rttime 200000", "realtime 4242 1", "nice -10"},
         {"nice 3"}},
        {"RealtimeKit lends no real-time priority",
         {.limits = RealtimeKitLimits{0, 200000}},
         true,
         "raised priority (nice -10; " + refused +
             "; RealtimeKit: lends no real-time priority (MaxRealtimePriority 0))",
         {policy_rr + "1", "limits", "nice -10"},
         {"nice 3"}},
        {"a time limit of nothing is never set: the kernel would end the process",
         {.limits = RealtimeKitLimits{20, 0}},
         true,
         "raised priority (nice -10; " + refused +
             "; RealtimeKit: lends no real-time time (RTTimeUSecMax 0))",
         {policy_rr + "1", "limits", "nice -10"},
         {"nice 3"}},
        {"an rlimit that cannot be set is never followed by the request",
         {.rttime = std::unexpected(std::string("RLIMIT_RTTIME could not be set to 200000 us "
                                                "(Operation not permitted)"))},
         true,
         "raised priority (nice -10; " + refused +
             "; RealtimeKit: RLIMIT_RTTIME could not be set to 200000 us (Operation not "
             "permitted))",
         {policy_rr + "1", "limits", "rttime 200000", "nice -10"},
         {"nice 3"}},
        {"every road closed: nothing is given back",
         {.limits = std::unexpected(std::string("no answer within 1000 ms")), .nice_error = EACCES},
         false,
         "ordinary scheduling (" + refused +
             "; RealtimeKit: no answer within 1000 ms; nice -10 refused: Permission denied)",
         {policy_rr + "1", "limits", "nice -10"},
         {}},
    };
}

TEST(SchedulingLadder, EachRoadIsTakenOnlyWhenTheOnesBeforeItAreClosed) {
    for (const LadderCase& c : ladder_cases()) {
        SCOPED_TRACE(c.name);
        auto steps = std::make_shared<ScriptedSteps>(c.script);
        {
            ClockSchedulingOutcome outcome = join_clock_scheduling(linux_scheduling_calls(steps));
            EXPECT_EQ(outcome.guard.has_value(), c.granted);
            EXPECT_EQ(outcome.text, c.text);
            EXPECT_EQ(steps->events, c.joined);
            steps->events.clear();
        }
        EXPECT_EQ(steps->events, c.left);
    }
}

// Work with no bound gives the grant back and the pacing takes it again, each the way it was
// granted; what RealtimeKit lent cannot be taken again without it, and the guard says so.
TEST(SchedulingLadder, EachRoadIsGivenBackAndTakenAgainTheWayItWasGranted) {
    const std::string policy_rr = "policy " + std::to_string(SCHED_RR) + " ";
    const std::string put_back = "policy " + std::to_string(SCHED_OTHER) + " 0";
    struct Case {
        const char* name;
        LadderScript script;
        std::vector<std::string> down;
        std::vector<std::string> up;
        bool taken_again;
        std::vector<std::string> left;  // when the guard is dropped
    };
    const Case cases[] = {
        {"set directly", {.round_robin_error = 0}, {put_back}, {policy_rr + "1"}, true,
         {put_back}},
        {"lent by RealtimeKit", {.wanted = 5, .limits = RealtimeKitLimits{3, 200000}},
         {put_back}, {}, false, {}},
        {"a raised nice value", {.limits = std::unexpected(std::string("not on the system bus"))},
         {"nice 3"}, {"nice -10"}, true, {"nice 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto steps = std::make_shared<ScriptedSteps>(c.script);
        {
            ClockSchedulingOutcome outcome = join_clock_scheduling(linux_scheduling_calls(steps));
            ASSERT_TRUE(outcome.guard);
            steps->events.clear();
            outcome.guard->step_down();
            EXPECT_EQ(steps->events, c.down);
            steps->events.clear();
            EXPECT_EQ(outcome.guard->step_up().has_value(), c.taken_again);
            EXPECT_EQ(outcome.guard->holds(), c.taken_again);
            EXPECT_EQ(steps->events, c.up);
            // A second try asks nothing more of a grant that is gone.
            steps->events.clear();
            EXPECT_EQ(outcome.guard->step_up().has_value(), c.taken_again);
            EXPECT_TRUE(steps->events.empty());
        }
        EXPECT_EQ(steps->events, c.left);
    }
}

TEST(SchedulingLadder, TheRealTimeLimitIsLoweredToWhatRealtimeKitAllows) {
    constexpr rlim_t unlimited = RLIM_INFINITY;
    struct Case {
        rlimit current;
        std::optional<rlimit> wanted;
    };
    const Case cases[] = {
        {{unlimited, unlimited}, rlimit{200000, 200000}},
        {{100000, unlimited}, rlimit{100000, 200000}},
        {{300000, 400000}, rlimit{200000, 200000}},
        {{50000, 150000}, std::nullopt},  // already within: kept as it is
        {{200000, 200000}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current.rlim_cur) + "/" + std::to_string(c.current.rlim_max));
        const std::optional<rlimit> got = rttime_limit_within(c.current, 200000);
        ASSERT_EQ(got.has_value(), c.wanted.has_value());
        if (got) {
            EXPECT_EQ(got->rlim_cur, c.wanted->rlim_cur);
            EXPECT_EQ(got->rlim_max, c.wanted->rlim_max);
        }
    }
}

}  // namespace
}  // namespace tandra::render
