#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

#include "media/open/interrupt_guard.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when told, and a brake whose pauses are counted, not slept.
struct StillClock {
    std::chrono::steady_clock::time_point now{1h};
    std::vector<std::chrono::nanoseconds> pauses;
    // How far the clock moves while the brake pauses.
    std::chrono::nanoseconds pause_moves{0};

    GuardClock clock() {
        return {[this] { return now; },
                [this](std::chrono::nanoseconds pause) {
                    pauses.push_back(pause);
                    now += pause_moves;
                }};
    }
};

TEST(InterruptGuard, ANewGuardIsArmedAndGoesOnUntilItsLimit) {
    StillClock time;
    const auto guard = interrupt_guard_new(0, 30'000'000, cancel_flag_new(), time.clock());
    EXPECT_TRUE(guard->armed.load());
    EXPECT_FALSE(guard->aborted.load());
    EXPECT_EQ(guard->outcome.load(), 0);
    EXPECT_EQ(guard->last_poll_ns.load(), 0u);
    EXPECT_EQ(guard->limit_ns, 30'000'000u);
    time.now += 29ms;
    EXPECT_EQ(interrupt_poll(guard.get()), 0);
    EXPECT_FALSE(interrupt_reason(*guard));
    EXPECT_EQ(interrupt_elapsed(*guard), 29ms);
}

TEST(InterruptGuard, ElapsedExactlyAtTheLimitTimesOutAndEveryLaterPollInterrupts) {
    StillClock time;
    const auto guard = interrupt_guard_new(2, 500, cancel_flag_new(), time.clock());
    EXPECT_EQ(guard->limit_ns, 2'000'000'500u);
    time.now += 2s + 500ns;
    EXPECT_EQ(interrupt_poll(guard.get()), 1);
    EXPECT_EQ(interrupt_reason(*guard), InterruptReason::TimedOut);
    time.now -= 1s;  // even with the clock back inside the limit
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_EQ(interrupt_poll(guard.get()), 1);
    }
    EXPECT_EQ(interrupt_reason(*guard), InterruptReason::TimedOut);
    EXPECT_TRUE(time.pauses.empty());  // a poll that interrupts never pauses
}

TEST(InterruptGuard, ALimitThatOverflowsSaturatesAndNeverRunsOut) {
    StillClock time;
    const auto guard = interrupt_guard_new(std::numeric_limits<uint64_t>::max(), 999'999'999,
                                           cancel_flag_new(), time.clock());
    EXPECT_EQ(guard->limit_ns, std::numeric_limits<uint64_t>::max());
    time.now += std::chrono::hours(24 * 365 * 100);
    EXPECT_EQ(interrupt_poll(guard.get()), 0);
    EXPECT_FALSE(interrupt_reason(*guard));
}

TEST(InterruptGuard, TheCancelFlagStopsAnArmedGuardEvenBeforeAnyPoll) {
    StillClock time;
    const CancelFlag cancel = cancel_flag_new();
    const auto guard = interrupt_guard_new(10, 0, cancel, time.clock());
    EXPECT_FALSE(cancel_flag_is_set(cancel));
    cancel_flag_set(cancel);
    EXPECT_TRUE(cancel_flag_is_set(cancel));
    EXPECT_EQ(interrupt_reason(*guard), InterruptReason::Stopped);
    EXPECT_EQ(guard->outcome.load(), 0);
    EXPECT_EQ(interrupt_poll(guard.get()), 1);
    EXPECT_EQ(guard->outcome.load(), 2);
    EXPECT_EQ(interrupt_reason(*guard), InterruptReason::Stopped);
}

TEST(InterruptGuard, ADisarmedGuardGoesOnPastItsLimitAndItsCancelFlag) {
    StillClock time;
    const CancelFlag cancel = cancel_flag_new();
    const auto guard = interrupt_guard_new(1, 0, cancel, time.clock());
    interrupt_disarm(*guard);
    time.now += 5s;
    cancel_flag_set(cancel);
    EXPECT_EQ(interrupt_poll(guard.get()), 0);
    EXPECT_FALSE(interrupt_reason(*guard));
    EXPECT_EQ(guard->outcome.load(), 0);
}

TEST(InterruptGuard, AnAbortInterruptsArmedOrNotAndGivesNoReason) {
    StillClock time;
    const auto armed = interrupt_guard_new(10, 0, cancel_flag_new(), time.clock());
    interrupt_abort(*armed);
    EXPECT_EQ(interrupt_poll(armed.get()), 1);
    EXPECT_FALSE(interrupt_reason(*armed));
    const auto disarmed = interrupt_guard_new(10, 0, cancel_flag_new(), time.clock());
    interrupt_disarm(*disarmed);
    EXPECT_EQ(interrupt_poll(disarmed.get()), 0);
    interrupt_abort(*disarmed);
    EXPECT_EQ(interrupt_poll(disarmed.get()), 1);
    EXPECT_EQ(disarmed->outcome.load(), 0);
    EXPECT_FALSE(interrupt_reason(*disarmed));
    EXPECT_TRUE(time.pauses.empty());
}

TEST(InterruptGuard, ANullGuardGoesOn) {
    EXPECT_EQ(interrupt_poll(nullptr), 0);
}

TEST(InterruptGuard, PollsLessThanAMillisecondApartPauseTwoMilliseconds) {
    StillClock time;
    time.pause_moves = 2ms;
    const auto guard = interrupt_guard_new(10, 0, cancel_flag_new(), time.clock());
    time.now += 10ms;
    EXPECT_EQ(interrupt_poll(guard.get()), 0);  // the first poll never pauses
    EXPECT_TRUE(time.pauses.empty());
    EXPECT_EQ(guard->last_poll_ns.load(), 10'000'000u);
    time.now += 500us;
    EXPECT_EQ(interrupt_poll(guard.get()), 0);
    ASSERT_EQ(time.pauses.size(), 1u);
    EXPECT_EQ(time.pauses[0], 2ms);
    EXPECT_EQ(guard->last_poll_ns.load(), 12'500'000u);  // read again after the pause
    time.now += 1ms;
    EXPECT_EQ(interrupt_poll(guard.get()), 0);  // exactly 1 ms later: no pause
    time.now += 3ms;
    EXPECT_EQ(interrupt_poll(guard.get()), 0);
    EXPECT_EQ(time.pauses.size(), 1u);
    EXPECT_EQ(guard->last_poll_ns.load(), 16'500'000u);
}

TEST(InterruptGuard, TheBrakeReallySleeps) {
    const auto began = std::chrono::steady_clock::now();
    GuardClock{}.sleep(2ms);
    EXPECT_GE(std::chrono::steady_clock::now() - began, 2ms);
}

TEST(InterruptGuard, AClockReadingBeforeTheStartCountsAsNoTime) {
    StillClock time;
    const auto guard = interrupt_guard_new(1, 0, cancel_flag_new(), time.clock());
    time.now -= 1s;
    EXPECT_EQ(interrupt_elapsed(*guard), 0ns);
    EXPECT_EQ(interrupt_poll(guard.get()), 0);
}

}  // namespace
}  // namespace tandra
