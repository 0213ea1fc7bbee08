#include <gtest/gtest.h>

#include "quillet/lib/retry_backoff.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;

TEST(RetryBackoffTest, ANewBackoffStartsAtOnceAndThenDoublesToItsCap) {
    RetryBackoff backoff;
    std::vector<long> delays;
    for (int i = 0; i < 7; ++i) {
        delays.push_back(static_cast<long>(backoff.next_delay(100s).count()));
    }
    EXPECT_EQ(delays, std::vector<long>({0, 2000, 4000, 8000, 16000, 30000, 30000}));
    EXPECT_EQ(backoff.attempt, 7u);
}

TEST(RetryBackoffTest, AConnectionThatHeldFifteenSecondsResetsIt) {
    struct Case {
        std::chrono::nanoseconds start;
        uint32_t attempt_before;
        long delay;
        uint32_t attempt_after;
        uint32_t quick_after;
    };
    const Case cases[] = {
        {80s, 5, 0, 1, 0},         // 20 s before now
        {85s, 5, 0, 1, 0},         // exactly 15 s
        {85100ms, 0, 2000, 2, 1},  // 14.9 s: quick
        {97s, 0, 2000, 2, 1},      // 3 s, attempt 0
        {101s, 3, 8000, 4, 1},     // later than now
    };
    for (const Case& c : cases) {
        RetryBackoff backoff;
        backoff.attempt = c.attempt_before;
        backoff.last_start = c.start;
        EXPECT_EQ(backoff.next_delay(100s).count(), c.delay);
        EXPECT_EQ(backoff.attempt, c.attempt_after);
        EXPECT_EQ(backoff.quick_failures, c.quick_after);
        EXPECT_FALSE(backoff.last_start.has_value());
    }
}

}  // namespace
}  // namespace tandra::quillet
