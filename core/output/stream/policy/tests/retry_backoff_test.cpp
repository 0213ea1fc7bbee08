// The reconnect wait of a destination, as tables of calls and their answers.

#include "output/stream/policy/retry_backoff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

const TimePoint origin = TimePoint{} + 1000s;

TEST(RetryBackoff, ANewRecordWaitsNothingFirstThenDoublesUpToThirtySeconds) {
    RetryBackoff backoff;
    const std::vector<std::chrono::milliseconds> expected{0ms,     2000ms,  4000ms, 8000ms,
                                                          16000ms, 30000ms, 30000ms};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(backoff.next_delay(origin), expected[i]) << "call " << i;
        EXPECT_EQ(backoff.attempt, i + 1);
        EXPECT_EQ(backoff.quick_failures, 0u);
        EXPECT_FALSE(backoff.last_start);
    }
}

TEST(RetryBackoff, TheDelayOfEachAttemptNumber) {
    struct Row {
        uint32_t n;
        std::chrono::milliseconds delay;
    };
    const std::vector<Row> rows{{1, 2000ms},  {2, 4000ms},  {3, 8000ms},
                                {4, 16000ms}, {5, 30000ms}, {6, 30000ms},
                                {31, 30000ms}, {4294967295u, 30000ms}};
    for (const Row& row : rows) {
        EXPECT_EQ(retry_delay_for(row.n), row.delay) << "n " << row.n;
        RetryBackoff backoff;
        backoff.attempt = row.n;
        EXPECT_EQ(backoff.next_delay(origin), row.delay) << "n " << row.n;
        EXPECT_EQ(backoff.attempt, row.n + 1);  // wraps only at the very top
    }
}

TEST(RetryBackoff, AConnectionThatHeldFifteenSecondsResetsTheSeries) {
    struct Row {
        std::chrono::milliseconds held;
        uint32_t attempt_before;
        uint32_t quick_before;
        std::chrono::milliseconds delay;
        uint32_t attempt_after;
        uint32_t quick_after;
    };
    const std::vector<Row> rows{
        {20000ms, 4, 3, 0ms, 1, 0},      // held long: immediate, series restarts
        {15000ms, 4, 3, 0ms, 1, 0},      // exactly 15 s counts as held
        {14900ms, 4, 3, 16000ms, 5, 4},  // just short of it: a quick failure
        {3000ms, 0, 0, 2000ms, 2, 1},    // attempt 0 counts as 1
        {3000ms, 1, 0, 2000ms, 2, 1},
        {0ms, 2, 1, 4000ms, 3, 2},
    };
    for (const Row& row : rows) {
        RetryBackoff backoff;
        backoff.attempt = row.attempt_before;
        backoff.quick_failures = row.quick_before;
        backoff.last_start = origin;
        EXPECT_EQ(backoff.next_delay(origin + row.held), row.delay) << row.held.count();
        EXPECT_EQ(backoff.attempt, row.attempt_after) << row.held.count();
        EXPECT_EQ(backoff.quick_failures, row.quick_after) << row.held.count();
        EXPECT_FALSE(backoff.last_start);
    }
}

TEST(RetryBackoff, AStartLaterThanNowIsAQuickFailure) {
    RetryBackoff backoff;
    backoff.attempt = 2;
    backoff.last_start = origin + 5s;
    EXPECT_EQ(backoff.next_delay(origin), 4000ms);
    EXPECT_EQ(backoff.quick_failures, 1u);
    EXPECT_EQ(backoff.attempt, 3u);
}

TEST(RetryBackoff, ASecondCallWithoutANewStartCountsOnWithoutAQuickFailure) {
    RetryBackoff backoff;
    backoff.last_start = origin;
    EXPECT_EQ(backoff.next_delay(origin + 3s), 2000ms);
    EXPECT_EQ(backoff.quick_failures, 1u);
    EXPECT_EQ(backoff.next_delay(origin + 3s), 4000ms);  // the path without a start
    EXPECT_EQ(backoff.quick_failures, 1u);
    EXPECT_EQ(backoff.attempt, 3u);
}

TEST(RetryBackoff, OneDoublingServesTheBackoffAndThePushsWindow) {
    EXPECT_EQ(doubled_delay(1s, 0, 5, 30s), 1s);
    EXPECT_EQ(doubled_delay(1s, 4, 5, 30s), 16s);
    EXPECT_EQ(doubled_delay(1s, 9, 5, 30s), 30s);
    EXPECT_EQ(doubled_delay(500ms, 3, 5, 8s), 4s);
    EXPECT_EQ(doubled_delay(500ms, 4294967295u, 5, 8s), 8s);
    EXPECT_EQ(doubled_delay(1ms, 40, 40, std::chrono::hours(24 * 365)), 1ms * (int64_t{1} << 30));
}

}  // namespace
}  // namespace tandra::output::stream
