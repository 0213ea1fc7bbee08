// The seeded ignite stutter and flicker dips of a neon tube.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/neon/neon_ignition.h"

namespace tandra {
namespace {

TEST(IgniteCurve, IsFixedBySeedAndStuttersUpToFullBrightness) {
    EXPECT_EQ(ignite_curve(1), ignite_curve(1));
    EXPECT_NEAR(ignite_curve(1).length_ms, 668.5162571801827, 1e-9);
    EXPECT_NEAR(ignite_curve(42).length_ms, 1091.8034619171099, 1e-9);
    for (uint64_t seed = 0; seed < 200; ++seed) {
        const IgniteCurve curve = ignite_curve(seed);
        ASSERT_TRUE(curve.points.size() == 8 || curve.points.size() == 12) << seed;
        EXPECT_GE(curve.length_ms, 600);
        EXPECT_LT(curve.length_ms, 1200);
        EXPECT_EQ(curve.points.front(), (IgnitePoint{0, 0.08f}));
        EXPECT_EQ(curve.points.back(), (IgnitePoint{curve.length_ms, 1.0f}));
    }

    const IgniteCurve curve = ignite_curve(1);
    const double t1 = curve.points[1].ms;
    EXPECT_NEAR(t1, 59.6285471368893, 1e-9);
    const float l4 = curve.points[2].level;
    EXPECT_FLOAT_EQ(ignite_level_at(curve, t1 - 1), 0.08f);
    EXPECT_FLOAT_EQ(ignite_level_at(curve, t1 + 14), 0.08f + (l4 - 0.08f) * 0.5f);
    EXPECT_FLOAT_EQ(ignite_level_at(curve, t1 + 28), l4);
    EXPECT_FLOAT_EQ(ignite_level_at(curve, curve.length_ms), 1.0f);

    EXPECT_TRUE(still_igniting(1, 668));
    EXPECT_FALSE(still_igniting(1, 669));
}

TEST(FlickerLevel, DipsOnceInSomeWindowsAndNeverDeeperThanAQuarter) {
    // Seed 7, lively: window 0 dips once from 8017.7 ms for 73.4 ms by 22.1 %; window 2 has none.
    EXPECT_FLOAT_EQ(flicker_level(7, IdleFlicker::lively, 8017, 0), 1.0f);
    EXPECT_NEAR(flicker_level(7, IdleFlicker::lively, 8054, 0), 1 - 0.22138048110317016, 1e-6);
    EXPECT_FLOAT_EQ(flicker_level(7, IdleFlicker::lively, 8092, 0), 1.0f);
    EXPECT_FLOAT_EQ(flicker_level(7, IdleFlicker::lively, 8054 + 5000, 5000), flicker_level(7, IdleFlicker::lively, 8054, 0));
    EXPECT_FLOAT_EQ(flicker_level(7, IdleFlicker::lively, 8054, 8055), 1.0f);
    EXPECT_FLOAT_EQ(flicker_level(7, IdleFlicker::off, 8054, 0), 1.0f);

    for (int64_t t = 0; t < 60'000; t += 3) {
        const float level = flicker_level(7, IdleFlicker::lively, t, 0);
        ASSERT_GE(level, 0.75f) << t;
        ASSERT_LE(level, 1.0f) << t;
        if (t >= 24'000 && t < 36'000) {
            ASSERT_EQ(level, 1.0f) << t;
        }
    }
}

TEST(NeonLevel, IgnitesThenWaitsASecondBeforeItMayDip) {
    const IgniteCurve curve = ignite_curve(7);
    EXPECT_FLOAT_EQ(neon_level(7, true, IdleFlicker::lively, 0, 10, 10), ignite_level_at(curve, 10));
    EXPECT_FLOAT_EQ(neon_level(7, true, IdleFlicker::lively, 0, -50, 0), 0.08f);
    // Window 0's dip at 8 s is counted from the end of the ignite plus a second.
    const int64_t from = static_cast<int64_t>(std::ceil(curve.length_ms)) + 1000;
    EXPECT_LT(neon_level(7, true, IdleFlicker::lively, 0, from + 8054, 0), 0.8f);
    EXPECT_LT(neon_level(7, false, IdleFlicker::lively, 0, 1000 + 8054, 0), 0.8f);
    EXPECT_LT(neon_level(7, false, IdleFlicker::lively, std::nullopt, 0, 8054), 0.8f);
    for (int64_t e = 0; e < from; e += 7) {
        ASSERT_EQ(neon_level(7, true, IdleFlicker::lively, 0, e, 0), ignite_level_at(curve, e));
    }
}

}  // namespace
}  // namespace tandra
