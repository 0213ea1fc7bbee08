// The count of end calls still running, and waiting for it to fall to none.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/service_calls/pending_end_calls.h"

namespace tandra {
namespace {

using std::chrono::steady_clock;

TEST(PendingEndCalls, CountsRunningCallsAndNeverFallsBelowNone) {
    PendingEndCalls calls;
    calls.complete();
    EXPECT_EQ(calls.count(), 0u);
    EXPECT_TRUE(calls.wait_until_none(steady_clock::now()));
    calls.raise();
    calls.raise();
    EXPECT_EQ(calls.count(), 2u);
    // A deadline already past answers at once that calls are still running.
    EXPECT_FALSE(calls.wait_until_none(steady_clock::now()));
    calls.complete();
    EXPECT_EQ(calls.count(), 1u);
}

TEST(PendingEndCalls, AWaiterWakesWhenTheLastCallCompletes) {
    PendingEndCalls calls;
    calls.raise();
    calls.raise();
    bool none = false;
    std::thread waiter(
        [&] { none = calls.wait_until_none(steady_clock::now() + std::chrono::hours(1)); });
    calls.complete();
    calls.complete();
    waiter.join();
    EXPECT_TRUE(none);
    EXPECT_EQ(calls.count(), 0u);
}

}  // namespace
}  // namespace tandra
