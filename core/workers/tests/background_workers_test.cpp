// One core's background workers: each runs under its name, a start the system refuses is said
// and answered, and stopping joins every worker, also one that waits for nothing but its stop.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread.h"
#include "testing/poll_until.h"
#include "workers/background_workers.h"

namespace tandra {
namespace {

struct Lines {
    std::mutex lock;
    std::vector<std::string> lines;
    WorkerLog log() {
        return [this](const std::string& line) {
            std::lock_guard guard(lock);
            lines.push_back(line);
        };
    }
};

void wait_for_stop(std::stop_token stop) {
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    wake.wait(guard, stop, [] { return false; });
}

TEST(BackgroundWorkers, StoppingJoinsEveryWorkerBeforeItReturns) {
    Lines lines;
    BackgroundWorkers workers(start_worker_thread, lines.log());
    std::atomic<int> ended = 0;
    std::atomic<bool> named = false;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(workers.start("tandra-output-triggers", [&](std::stop_token stop) {
            wait_for_stop(stop);
            ++ended;
        }));
    }
    ASSERT_TRUE(workers.start("tandra-quillet-thumbnail", [&](std::stop_token) {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        named = std::string(name) == os_thread_name("tandra-quillet-thumbnail");
    }));
    ASSERT_TRUE(poll_until([&] { return workers.running() == 3; }));
    EXPECT_TRUE(named);
    EXPECT_EQ(ended, 0);

    workers.stop_and_join();
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(workers.running(), 0u);

    // Closed: no worker starts after the stop.
    bool ran = false;
    auto late = workers.start("tandra-render-end", [&](std::stop_token) { ran = true; });
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().message, "couldn't start the thread tandra-render-end: the core is closing");
    EXPECT_FALSE(ran);
    std::lock_guard guard(lines.lock);
    EXPECT_EQ(lines.lines,
              (std::vector<std::string>{
                  "tandra: couldn't start the thread tandra-render-end: the core is closing"}));
}

TEST(BackgroundWorkers, AThreadTheSystemRefusesIsSaidAndItsBodyLetGo) {
    Lines lines;
    const WorkerThreadStart refuses = [](std::string, WorkerBody body) {
        WorkerBody gone = std::move(body);
        return std::expected<NamedThread, std::string>(
            std::unexpected("Resource temporarily unavailable"));
    };
    BackgroundWorkers workers(refuses, lines.log());
    auto held = std::make_shared<int>(1);
    auto answer = workers.start("tandra-output-triggers", [held](std::stop_token) {});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message,
              "couldn't start the thread tandra-output-triggers: Resource temporarily unavailable");
    EXPECT_EQ(held.use_count(), 1);  // the body and what it held are gone
    std::lock_guard guard(lines.lock);
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0], "tandra: " + answer.error().message);
}

TEST(BackgroundWorkers, FinishedWorkersAreJoinedAsNewOnesStart) {
    BackgroundWorkers workers;
    std::atomic<int> done = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(workers.start("tandra-render-end", [&](std::stop_token) { ++done; }));
    }
    ASSERT_TRUE(poll_until([&] { return done == 50; }));
    EXPECT_EQ(workers.running(), 0u);
    // Destroying the set joins what is left.
}

}  // namespace
}  // namespace tandra
