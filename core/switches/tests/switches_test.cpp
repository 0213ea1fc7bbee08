// The plug-in log line, the cancellable sign-in wait on a clock the test moves, and the live-flag
// poller, which runs the follow-up only while live and ends when its workers are closed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "switches/cancellable_wait.h"
#include "switches/live_flag_poller.h"
#include "switches/plugin_log_line.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

TEST(PluginLogLine, LevelsOneToThreeHaveNamesAndTheRestIsDebug) {
    EXPECT_EQ(plugin_log_text("com.example.timer", 1, "no file"),
              "tandra-plugin [com.example.timer] error: no file");
    EXPECT_EQ(plugin_log_text("p", 2, "t"), "tandra-plugin [p] warning: t");
    EXPECT_EQ(plugin_log_text("p", 3, "t"), "tandra-plugin [p] info: t");
    EXPECT_EQ(plugin_log_text("p", 0, "t"), "tandra-plugin [p] debug: t");
    EXPECT_EQ(plugin_log_text("p", 7, "t"), "tandra-plugin [p] debug: t");
}

struct MovedClock {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void()> on_sleep;
    WaitClock clock() {
        return {[this] { return now; },
                [this](std::chrono::milliseconds time) {
                    sleeps.push_back(time);
                    now += time;
                    if (on_sleep) on_sleep();
                }};
    }
};

TEST(CancellableWait, TheWholeTimePassesInStepsOfATenthOfASecond) {
    std::atomic<bool> cancelled = false;
    MovedClock moved;
    EXPECT_TRUE(wait_unless_cancelled(0, 250'000'000, cancelled, moved.clock()));
    EXPECT_EQ(moved.sleeps, (std::vector<std::chrono::milliseconds>{100ms, 100ms, 50ms}));
    MovedClock none;
    EXPECT_TRUE(wait_unless_cancelled(0, 0, cancelled, none.clock()));
    EXPECT_TRUE(none.sleeps.empty());
}

TEST(CancellableWait, ACancelEndsTheWaitEarly) {
    std::atomic<bool> cancelled = false;
    MovedClock moved;
    moved.on_sleep = [&] {
        if (moved.sleeps.size() == 3) cancelled = true;
    };
    EXPECT_FALSE(wait_unless_cancelled(5, 0, cancelled, moved.clock()));
    EXPECT_EQ(moved.sleeps.size(), 3u);
    // Already cancelled: no sleep at all.
    MovedClock second;
    EXPECT_FALSE(wait_unless_cancelled(5, 0, cancelled, second.clock()));
    EXPECT_TRUE(second.sleeps.empty());
    // The real clock, cancelled from another thread, ends well within its hour.
    std::atomic<bool> later = false;
    std::thread cancel([&] {
        std::this_thread::sleep_for(50ms);
        later = true;
    });
    EXPECT_FALSE(wait_unless_cancelled(3600, 0, later));
    cancel.join();
}

TEST(LiveFlagPoller, TheFollowUpRunsOnlyWhileLiveAndTheWorkerIsJoinedOnClose) {
    std::atomic<int> follow_ups = 0;
    std::atomic<int> passes_while_off = 0;
    stream_live_flag() = false;
    {
        BackgroundWorkers workers;
        ASSERT_TRUE(start_stream_info_worker(workers, [&] { ++follow_ups; }, 1ms));
        // A second start while it runs starts nothing.
        ASSERT_TRUE(start_stream_info_worker(workers, [&] { ++passes_while_off; }, 1ms));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(follow_ups, 0);
        stream_live_flag() = true;
        ASSERT_TRUE(poll_until([&] { return follow_ups >= 2; }));
        workers.stop_and_join();
        EXPECT_EQ(workers.running(), 0u);
    }
    stream_live_flag() = false;
    EXPECT_EQ(passes_while_off, 0);
    // Once the closed core's poller has ended, a new core's starts again.
    BackgroundWorkers next;
    std::atomic<bool> ran = false;
    stream_live_flag() = true;
    ASSERT_TRUE(start_stream_info_worker(next, [&] { ran = true; }, 1ms));
    ASSERT_TRUE(poll_until([&] { return ran.load(); }));
    stream_live_flag() = false;
}

}  // namespace
}  // namespace tandra
