#include "output/engine/thread/thread_start.h"

#include <gtest/gtest.h>

#include <string>

#include "base/named_lock.h"

namespace tandra::output {
namespace {

TEST(ThreadStart, AHandleTellsWhenItsThreadHasEndedItsBody) {
    auto [go_tx, go_rx] = make_channel<std::monostate>(1);
    auto thread = start_watched_thread(start_named_thread, "tandra-encode",
                                       [go = std::move(go_rx)]() mutable { (void)go.recv(); });
    ASSERT_TRUE(thread);
    EXPECT_FALSE(thread->wait_ended(std::chrono::milliseconds(0)));
    go_tx = Sender<std::monostate>();
    EXPECT_TRUE(thread->wait_ended(std::chrono::seconds(30)));
    thread->join();
    EXPECT_FALSE(thread->joinable());
}

TEST(ThreadStart, AThreadThatCannotStartGivesTheSystemsReason) {
    ThreadStarter refusing = [](const std::string&, std::move_only_function<void()>)
        -> std::expected<std::thread, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    auto thread = start_watched_thread(refusing, "tandra-encode", [] {});
    ASSERT_FALSE(thread);
    EXPECT_EQ(thread.error(), "Resource temporarily unavailable");
}

TEST(ThreadStartDeathTest, ABrokenLockEndsTheThreadsProcessNamingTheThreadAndTheLock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto thread = start_named_thread("tandra-encode", [] {
                throw BrokenLock("outputs: a thread failed while holding this lock");
            });
            thread->join();
        },
        "fatal: tandra-encode: outputs: a thread failed while holding this lock");
}

}  // namespace
}  // namespace tandra::output
