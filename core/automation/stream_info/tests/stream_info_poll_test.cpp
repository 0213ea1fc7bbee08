// The stream-info poll's cadence on a clock of the test's: a check every two minutes while the
// live flag is set (which it stays while a delayed destination drains), none before the first
// period and none once the flag is cleared.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "automation/stream_info/stream_info_watchers.h"

namespace tandra {
namespace {

// Live from 0 s, stopped at 300 s with a delayed destination draining until 410 s, polled to
// 600 s.
TEST(StreamInfoPoll, ChecksEveryTwoMinutesOnlyWhileLiveOrDraining) {
    std::chrono::milliseconds now{0};
    std::vector<int64_t> polled_at_s;
    StreamInfoPollCadence cadence;
    cadence.wait = [&](std::chrono::milliseconds period) {
        EXPECT_EQ(period, std::chrono::seconds(120));
        now += period;
        return now <= std::chrono::seconds(600);
    };
    cadence.live = [&] { return now < std::chrono::seconds(410); };
    cadence.poll = [&] {
        polled_at_s.push_back(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    };
    run_stream_info_poll(cadence);
    EXPECT_EQ(polled_at_s, (std::vector<int64_t>{120, 240, 360}));
}

}  // namespace
}  // namespace tandra
