#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/open/open_watchdog.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

TEST(OpenWatchdog, GoesOnBeforeItsDeadlineAndStopsAfterIt) {
    OpenWatchdog watchdog(30ms, new_stop_flag());
    EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 0);
    std::this_thread::sleep_for(40ms);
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
    OpenWatchdog watchdog(10s, new_stop_flag());
    const auto began = std::chrono::steady_clock::now();
    for (int call = 0; call < 5; ++call) {
        EXPECT_EQ(OpenWatchdog::interrupt(&watchdog), 0);
    }
    EXPECT_EQ(watchdog.throttled(), 4u);
    EXPECT_GE(std::chrono::steady_clock::now() - began, 8ms);
}

}  // namespace
}  // namespace tandra
