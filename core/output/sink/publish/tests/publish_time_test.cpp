#include "output/sink/publish/publish_time.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <gtest/gtest.h>

#include <limits>

#include "output/sink/publish/tests/test_packet.h"

namespace tandra::output {
namespace {

TEST(PublishTime, VideoAtThirtyFramesASecondInMicroseconds) {
    EXPECT_EQ(publish_time(90, {1, 30}, 1000000), 3000000u);
}

TEST(PublishTime, VideoAndAudioInRtpUnits) {
    EXPECT_EQ(publish_time(30, {1, 30}, 90000), 90000u);
    EXPECT_EQ(publish_time(960, {1, 48000}, 48000), 960u);
}

TEST(PublishTime, NegativeOrMissingTimesAreZero) {
    EXPECT_EQ(publish_time(-1, {1, 30}, 90000), 0u);
    EXPECT_EQ(publish_time(AV_NOPTS_VALUE, {1, 30}, 90000), 0u);
    EXPECT_EQ(publish_time(0, {1, 30}, 90000), 0u);
    EXPECT_EQ(publish_time(10, {-1, 30}, 90000), 0u);
}

TEST(PublishTime, ADenominatorBelowTwoCountsAsOne) {
    EXPECT_EQ(publish_time(3, {1, 0}, 1000), 3000u);
    EXPECT_EQ(publish_time(3, {1, -5}, 1000), 3000u);
    EXPECT_EQ(publish_time(3, {2, 1}, 1000), 6000u);
}

TEST(PublishTime, ProductsBeyondSixtyFourBitsStayExact) {
    // 10^17 * 90000 is beyond 64 bits; the result is not.
    EXPECT_EQ(publish_time(100000000000000000, {1, 1000000000}, 90000), 9000000000000u);
}

TEST(PublishTime, ResultsBeyondTheRangeSaturate) {
    EXPECT_EQ(publish_time(std::numeric_limits<int64_t>::max(),
                           {std::numeric_limits<int32_t>::max(), 1}, 1000000),
              std::numeric_limits<uint64_t>::max());
}

TEST(PublishTime, APacketsTimeComesFromItsPtsAndTimeBase) {
    EXPECT_EQ(packet_publish_time(publish_test::test_packet(0, {1, 30}, 90, {1, 2}), 1000000),
              3000000u);
    EncodedPacket empty;
    EXPECT_EQ(packet_publish_time(empty, 90000), 0u);
}

TEST(RescaleTicks, BetweenTimeBasesRoundingDown) {
    EXPECT_EQ(rescale_ticks_floor(30, {1, 30}, {1, 1000}), 1000);
    EXPECT_EQ(rescale_ticks_floor(1, {1, 3}, {1, 1000}), 333);
    EXPECT_EQ(rescale_ticks_floor(-1, {1, 3}, {1, 1000}), -334);
    EXPECT_EQ(rescale_ticks_floor(5, {0, 30}, {1, 1000}), 0);
    EXPECT_EQ(rescale_ticks_floor(5, {1, 30}, {0, 1000}), 0);
}

TEST(RescaleTicks, ProductsBeyondSixtyFourBitsSaturateInsteadOfWrapping) {
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    constexpr int64_t bottom = std::numeric_limits<int64_t>::min();
    // ts x num x den is far beyond 64 bits; the exact quotient is too.
    EXPECT_EQ(rescale_ticks_floor(top, {1, 1}, {1, 90000}), top);
    EXPECT_EQ(rescale_ticks_floor(bottom, {1, 1}, {1, 90000}), bottom);
    EXPECT_EQ(rescale_ticks_floor(top / 2, {1000000, 1}, {1, 500000}), top);
    // Beyond 64 bits on the way, back inside at the end.
    EXPECT_EQ(rescale_ticks_floor(9000000000000000000, {1, 90000}, {1, 90000}),
              9000000000000000000);
}

TEST(ScaleTicks, RoundsToNearestAndSaturates) {
    EXPECT_EQ(scale_ticks_rounded(3, 1, 2), 2);
    EXPECT_EQ(scale_ticks_rounded(-3, 1, 2), -2);
    EXPECT_EQ(scale_ticks_rounded(1, 1, 3), 0);
    EXPECT_EQ(scale_ticks_rounded(2, 1, 3), 1);
    EXPECT_EQ(scale_ticks_rounded(7, 5, 0), 0);
    EXPECT_EQ(scale_ticks_rounded(std::numeric_limits<int64_t>::max(), 48000, 1),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(scale_ticks_rounded(std::numeric_limits<int64_t>::min(), 48000, 1),
              std::numeric_limits<int64_t>::min());
}

}  // namespace
}  // namespace tandra::output
