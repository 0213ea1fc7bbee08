#include "whip/publisher/backoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using webrtc::Instant;

TEST(Backoff, FailuresWaitLongerEachTimeUpToThirtySeconds) {
    WhipBackoff backoff;
    std::vector<uint64_t> delays;
    std::vector<uint32_t> attempts;
    for (int i = 0; i < 8; ++i) {
        delays.push_back(next_reconnect_delay_ms(backoff, Instant(100s)));
        attempts.push_back(backoff.attempts);
    }
    EXPECT_EQ(delays, (std::vector<uint64_t>{0, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    EXPECT_EQ(attempts, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Backoff, ALongSessionIsFollowedAtOnce) {
    WhipBackoff backoff;
    backoff.attempts = 4;
    backoff.short_sessions = 2;
    backoff.came_up_at = Instant(100s);
    EXPECT_EQ(next_reconnect_delay_ms(backoff, Instant(120s)), 0u);
    EXPECT_EQ(backoff.attempts, 1u);
    EXPECT_EQ(backoff.short_sessions, 0u);
    EXPECT_FALSE(backoff.came_up_at);
    // Fifteen seconds exactly is long.
    backoff.came_up_at = Instant(200s);
    EXPECT_EQ(next_reconnect_delay_ms(backoff, Instant(215s)), 0u);
}

TEST(Backoff, AShortSessionWaitsAtLeastTwoSecondsAndIsCounted) {
    struct Row {
        uint32_t attempts_before;
        uint64_t delay;
        uint32_t attempts_after;
    };
    const std::vector<Row> rows = {
        {0, 2000, 2}, {1, 2000, 2}, {2, 4000, 3}, {5, 30000, 6}, {9, 30000, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attempts_before);
        WhipBackoff backoff;
        backoff.attempts = row.attempts_before;
        backoff.came_up_at = Instant(100s);
        EXPECT_EQ(next_reconnect_delay_ms(backoff, Instant(105s)), row.delay);
        EXPECT_EQ(backoff.attempts, row.attempts_after);
        EXPECT_EQ(backoff.short_sessions, 1u);
    }
}

}  // namespace
}  // namespace tandra::whip
