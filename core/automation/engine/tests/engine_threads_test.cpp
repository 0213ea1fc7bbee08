// The engine's owned threads: a stop joins those that end within its bound and lets a stuck one
// go holding only what it shares, so the registry can be freed under it; a stopped registry
// starts nothing.

#include "automation/engine/engine_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "testing/poll_until.h"

namespace tandra {
namespace {

bool thread_running(const std::string& os_name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == os_name) {
            return true;
        }
    }
    return false;
}

TEST(EngineThreads, AStopJoinsTheEndedLetsAStuckOneGoAndThenStartsNothing) {
    auto threads = std::make_unique<EngineThreads>();
    std::atomic<bool> quick_done{false};
    ASSERT_TRUE(threads->spawn("tandra-engine-quick", [&] { quick_done = true; }));
    std::promise<void> entered;
    std::promise<void> release;
    ASSERT_TRUE(
        threads->spawn("tandra-engine-stuck", [&entered, wait = release.get_future().share()] {
            entered.set_value();
            wait.wait();
        }));
    entered.get_future().wait();
    ASSERT_TRUE(poll_until([&] { return quick_done.load() && threads->running() == 1; }));

    ::testing::internal::CaptureStderr();
    threads->join_all(std::chrono::milliseconds(0));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("tandra-engine-stuck did not end within 0 ms; let go"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("tandra-engine-quick"), std::string::npos) << said;
    EXPECT_FALSE(threads->spawn("tandra-engine-late", [] {}));

    // The stuck one ends after its registry is gone: it touches only the board it shares.
    threads.reset();
    release.set_value();
    EXPECT_TRUE(poll_until([] { return !thread_running("tandra-engine-s"); }));
}

}  // namespace
}  // namespace tandra
