// Closing a core joins its background workers: a worker still running when core_close is called
// has ended when it returns, and one the closing core would start is refused and said.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "testing/poll_until.h"
#include "workers/background_workers.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

void wait_for_stop(std::stop_token stop) {
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    wake.wait(guard, stop, [] { return false; });
}

TEST(CoreCloseWorkers, EveryBackgroundWorkerHasEndedWhenCoreCloseReturns) {
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    std::shared_ptr<BackgroundWorkers> workers = core->workers;
    ASSERT_NE(workers, nullptr);

    std::atomic<int> ended = 0;
    std::atomic<int> started = 0;
    for (const char* name : {"tandra-output-triggers", "tandra-quillet-thumbnail"}) {
        ASSERT_TRUE(workers->start(name, [&](std::stop_token stop) {
            ++started;
            wait_for_stop(stop);
            // A worker that takes its time to wind down is still waited for.
            std::this_thread::sleep_for(50ms);
            ++ended;
        }));
    }
    ASSERT_TRUE(poll_until([&] { return started == 2; }));
    EXPECT_EQ(ended, 0);

    core_close(core);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(workers->running(), 0u);
    auto late = workers->start("tandra-render-end", [](std::stop_token) {});
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().message, "couldn't start the thread tandra-render-end: the core is closing");
}

}  // namespace
}  // namespace tandra
