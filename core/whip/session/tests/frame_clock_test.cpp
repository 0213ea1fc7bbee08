#include "whip/session/frame_clock.h"

#include <gtest/gtest.h>

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using webrtc::Instant;

TEST(FrameClock, TheFirstFrameFixesTheOriginForEveryLaterFrame) {
    std::optional<Instant> origin;
    const Instant now(50s);
    EXPECT_EQ(frame_wall_time(origin, 180000, 90000, now), now);  // 2 s in
    ASSERT_TRUE(origin);
    EXPECT_EQ(*origin, Instant(48s));
    EXPECT_EQ(frame_wall_time(origin, 144000, 48000, Instant(99s)), Instant(51s));
}

TEST(FrameClock, AnOriginBeforeTheClocksStartIsNow) {
    std::optional<Instant> origin;
    EXPECT_EQ(frame_wall_time(origin, 90000 * 10, 90000, Instant(3s)), Instant(13s));
    EXPECT_EQ(*origin, Instant(3s));
}

TEST(FrameClock, AMediaTimeBeyondAnyStreamStaysWithinTheClock) {
    std::optional<Instant> origin;
    const Instant at = frame_wall_time(origin, UINT64_MAX, 48000, Instant(3s));
    EXPECT_EQ(*origin, Instant(3s));
    EXPECT_GT(at, Instant(3s));
}

}  // namespace
}  // namespace tandra::whip
