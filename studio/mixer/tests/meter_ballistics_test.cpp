// The meter's ballistics on the caller's clock: instant rise and a 24 dB/s fall, the 1.5 s peak
// hold, and the 2 s clip lamp.

#include <gtest/gtest.h>

#include "mixer/meter_ballistics.h"

namespace tandra {
namespace {

constexpr std::array<float, 2> kQuietRms{-40.0f, -40.0f};

std::array<float, 2> both(float db) { return {db, db}; }

TEST(MeterBallistics, TheBarRisesAtOnceAndFallsTwentyFourDecibelsASecond) {
    MeterBallistics meter;
    meter.feed(kQuietRms, both(-10.0f), 1000);
    EXPECT_FLOAT_EQ(meter.bar(0), -10.0f);
    meter.feed(kQuietRms, both(-50.0f), 1500);  // half a second later
    EXPECT_FLOAT_EQ(meter.bar(0), -22.0f);
    meter.feed(kQuietRms, both(-50.0f), 1600);  // another tenth, polled at another rate
    EXPECT_NEAR(meter.bar(1), -24.4f, 1e-4);
    meter.feed(kQuietRms, both(-5.0f), 1601);
    EXPECT_FLOAT_EQ(meter.bar(0), -5.0f);
}

TEST(MeterBallistics, ThePeakHoldStaysOneAndAHalfSecondsThenFallsToTheCurrentPeak) {
    MeterBallistics meter;
    meter.feed(kQuietRms, both(-12.0f), 1000);
    meter.feed(kQuietRms, both(-40.0f), 2000);
    EXPECT_FLOAT_EQ(meter.held(0), -12.0f);
    meter.feed(kQuietRms, both(-40.0f), 2500);  // exactly 1.5 s: still held
    EXPECT_FLOAT_EQ(meter.held(0), -12.0f);
    meter.feed(kQuietRms, both(-40.0f), 3000);  // 0.5 s of fall at 20 dB/s
    EXPECT_FLOAT_EQ(meter.held(0), -22.0f);
    meter.feed(kQuietRms, both(-30.0f), 4000);  // never below the current peak
    EXPECT_FLOAT_EQ(meter.held(0), -30.0f);
    meter.feed(kQuietRms, both(-20.0f), 4100);  // a higher peak raises it and holds again
    meter.feed(kQuietRms, both(-50.0f), 5500);
    EXPECT_FLOAT_EQ(meter.held(1), -20.0f);
}

TEST(MeterBallistics, AClipLightsTheLampForTwoSeconds) {
    MeterBallistics meter;
    meter.feed(kQuietRms, both(-0.51f), 1000);
    EXPECT_FALSE(meter.clipLit(1000));
    meter.feed(kQuietRms, {-0.5f, -30.0f}, 2000);
    EXPECT_TRUE(meter.clipLit(2000));
    EXPECT_TRUE(meter.clipLit(3999));
    EXPECT_FALSE(meter.clipLit(4000));
    meter.feed(kQuietRms, both(0.0f), 5000);
    meter.clearClip();
    EXPECT_FALSE(meter.clipLit(5000));
    EXPECT_FLOAT_EQ(meter.held(0), MeterBallistics::kFloorDb);
}

TEST(MeterBallistics, TheVisibleStateChangesOnlyAtATenthOfADecibelAboveTheFloor) {
    MeterBallistics meter;
    meter.feed(kQuietRms, both(-70.0f), 1000);
    const auto quiet = meter.visibleState(1000);
    meter.feed(kQuietRms, both(-90.0f), 1001);
    EXPECT_EQ(meter.visibleState(1001), quiet);  // below −60 nothing shows
    meter.feed(kQuietRms, both(-10.0f), 1002);
    const auto loud = meter.visibleState(1002);
    EXPECT_NE(loud, quiet);
    meter.feed(kQuietRms, both(-10.02f), 1002);
    EXPECT_EQ(meter.visibleState(1002), loud);
}

TEST(MeterBallistics, PeaksBelowTheFloorCountAsTheFloor) {
    MeterBallistics meter;
    meter.feed(kQuietRms, both(-500.0f), 1000);
    EXPECT_FLOAT_EQ(meter.bar(0), MeterBallistics::kFloorDb);
}

}  // namespace
}  // namespace tandra
