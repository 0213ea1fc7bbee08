#include <gtest/gtest.h>

#include <limits>

#include "output/sink/muxer/send_rate.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
const std::chrono::steady_clock::time_point t0{};

TEST(SendRate, TheFirstSecondHasNoRate) {
    SendRateWindow window;
    SinkStatus status;
    status.bytes = 1000;
    status.video_frames = 1;
    update_send_rate(window, status, t0);
    status.bytes = 126'000;
    status.video_frames = 30;
    update_send_rate(window, status, t0 + 999ms);
    EXPECT_FALSE(status.send_bps);
    EXPECT_FALSE(status.fps);
}

TEST(SendRate, AfterASecondTheRateIsOverTheWholeWindow) {
    SendRateWindow window;
    SinkStatus status;
    status.bytes = 1000;
    status.video_frames = 1;
    update_send_rate(window, status, t0);
    status.bytes = 251'000;
    status.video_frames = 61;
    update_send_rate(window, status, t0 + 2s);
    ASSERT_TRUE(status.send_bps);
    EXPECT_EQ(*status.send_bps, 1'000'000u);
    ASSERT_TRUE(status.fps);
    EXPECT_DOUBLE_EQ(*status.fps, 30.0);

    // The window started again at 2 s.
    status.bytes = 376'000;
    status.video_frames = 76;
    update_send_rate(window, status, t0 + 3s);
    EXPECT_EQ(*status.send_bps, 1'000'000u);
    EXPECT_DOUBLE_EQ(*status.fps, 15.0);
}

TEST(SendRate, CountersThatWentBackGiveZero) {
    SendRateWindow window{t0, 5000, 10};
    SinkStatus status;
    status.bytes = 10;
    update_send_rate(window, status, t0 + 1s);
    EXPECT_EQ(*status.send_bps, 0u);
    EXPECT_DOUBLE_EQ(*status.fps, 0.0);
}

TEST(SendRate, ARateBeyondTheRangeIsTheLargestValue) {
    SendRateWindow window{t0, 0, 0};
    SinkStatus status;
    status.bytes = std::numeric_limits<uint64_t>::max();
    update_send_rate(window, status, t0 + 1s);
    EXPECT_EQ(*status.send_bps, std::numeric_limits<uint64_t>::max());
}

}  // namespace
}  // namespace tandra::output
