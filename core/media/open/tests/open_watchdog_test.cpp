#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/open/open_watchdog.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

TEST(OpenWatchdog, GoesOnBeforeItsDeadlineAndStopsAfterIt) {
    std::chrono::steady_clock::time_point now{1h};
    OpenWatchdog watchdog(30ms, new_stop_flag(), [&] { return now; });
    now += 29ms;
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 0);
    now += 1ms;
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 1);
    EXPECT_EQ(watchdog.outcome(), WatchdogOutcome::TimedOut);
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 1);  // the outcome holds
    EXPECT_EQ(watchdog.calls(), 3u);
}

TEST(OpenWatchdog, TheStopFlagCallsTheOpenOff) {
    const StopFlag stop = new_stop_flag();
    OpenWatchdog watchdog(10s, stop);
    stop->store(true);
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 1);
    EXPECT_EQ(watchdog.outcome(), WatchdogOutcome::CalledOff);
}

TEST(OpenWatchdog, DisarmedItInterruptsOnlyWhenAborted) {
    OpenWatchdog watchdog(0ns, new_stop_flag());
    watchdog.disarm();
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 0);
    watchdog.abort();
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 1);
    EXPECT_EQ(watchdog.outcome(), WatchdogOutcome::None);
    EXPECT_EQ(OpenWatchdog::interrupt(nullptr), 0);
}

TEST(OpenWatchdog, CallsInQuickSuccessionAreThrottled) {
    // Each call comes a microsecond after the one before, however busy the machine; the
    // throttle's pauses are real.
    std::chrono::steady_clock::time_point now{1h};
    OpenWatchdog watchdog(10s, new_stop_flag(), [&] { return now += 1us; });
    const auto began = std::chrono::steady_clock::now();
    for (int call = 0; call < 5; ++call) {
        EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 0);
    }
    EXPECT_EQ(watchdog.throttled(), 4u);
    EXPECT_GE(std::chrono::steady_clock::now() - began, 8ms);
}

}  // namespace
}  // namespace tandra
