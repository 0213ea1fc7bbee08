#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "clock/supervisor/clock_wait_watch.h"
#include "clock/supervisor/render_supervisor.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

TEST(ClockWaitWatch, SchedstatTextsGiveTheRunQueueWait) {
    const struct {
        const char* text;
        std::optional<Milliseconds> wait;
    } cases[] = {
        {"123456789 2500000000 40\n", 2500ms},
        {"0 999999 1", 0ms},
        {"  7   3000000   2", 3ms},
        {"123456789\n", std::nullopt},
        {"", std::nullopt},
        {"x 1 2", std::nullopt},
        {"1 -5 2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(schedstat_processor_wait(c.text), c.wait) << c.text;
    }
}

TEST(ClockWaitWatch, ThreadsAreReadFromTheirTaskFolder) {
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / "clock_wait_proc";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "self/task/4242");
    std::ofstream(root / "self/task/4242/schedstat") << "10 7000000 3\n";
    EXPECT_EQ(thread_processor_wait(4242, root), 7ms);
    EXPECT_EQ(thread_processor_wait(4243, root), std::nullopt);
    EXPECT_EQ(thread_processor_wait(0, root), std::nullopt);

    // This very thread, from the real scheduler.
    const auto self = static_cast<uint32_t>(::syscall(SYS_gettid));
    EXPECT_TRUE(thread_processor_wait(self).has_value());
}

TEST(ClockWaitWatch, AHungDeviceIsToldFromAnOverloadedProcessor) {
    const SteadyTime start = SteadyTime{} + 1000h;
    struct Case {
        const char* what;
        std::optional<Milliseconds> at_heartbeat;
        std::optional<Milliseconds> at_warning;
        WatchdogDecision::Kind kind;
    };
    const Case cases[] = {
        {"waited 6 of 10 s", 100ms, 6100ms, WatchdogDecision::Kind::warn_overloaded},
        {"waited exactly half", 0ms, 5000ms, WatchdogDecision::Kind::warn_overloaded},
        {"waited 2 of 10 s", 100ms, 2100ms, WatchdogDecision::Kind::warn_stuck},
        {"no figures", std::nullopt, std::nullopt, WatchdogDecision::Kind::warn_stuck},
        {"no figure at the warning", 100ms, std::nullopt, WatchdogDecision::Kind::warn_stuck},
    };
    for (const Case& c : cases) {
        SupervisorRecord shared(start);
        shared.on_air = true;
        ClockWaitWatch watch;
        auto look = [&](SteadyTime now, std::optional<Milliseconds> figure) {
            return watchdog_look(shared, now, watch.waited_since(shared.last_tick.get(), figure));
        };
        EXPECT_EQ(look(start, c.at_heartbeat).kind, WatchdogDecision::Kind::nothing) << c.what;
        const WatchdogDecision warning = look(start + 10s, c.at_warning);
        EXPECT_EQ(warning.kind, c.kind) << c.what;
        EXPECT_EQ(warning.reason.rfind("the program clock hasn't ticked for 10 s while on air", 0),
                  0u)
            << c.what;
        // The warning is given once while the thread goes on as it did (its wait growing with the
        // silence); the end still comes at 45 s.
        const std::optional<Milliseconds> later =
            c.at_warning ? std::optional(*c.at_warning + 1000ms) : std::nullopt;
        EXPECT_EQ(look(start + 11s, later).kind, WatchdogDecision::Kind::nothing) << c.what;
        EXPECT_EQ(look(start + 45s, later).kind, WatchdogDecision::Kind::end_outputs) << c.what;
    }
}

TEST(ClockWaitWatch, ANewHeartbeatStartsTheMeasureAgain) {
    const SteadyTime start = SteadyTime{} + 1000h;
    ClockWaitWatch watch;
    EXPECT_EQ(watch.waited_since(start, 1000ms), 0ms);
    EXPECT_EQ(watch.waited_since(start, 4000ms), 3000ms);
    // The clock ticked: what it waited before does not count against the next silence.
    EXPECT_EQ(watch.waited_since(start + 1s, 4500ms), 0ms);
    EXPECT_EQ(watch.waited_since(start + 1s, 5000ms), 500ms);
    // A figure that went backwards (another thread got the id) tells nothing.
    EXPECT_EQ(watch.waited_since(start + 1s, 10ms), std::nullopt);
}

}  // namespace
}  // namespace tandra
