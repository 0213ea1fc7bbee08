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

}  // namespace
}  // namespace tandra::output
