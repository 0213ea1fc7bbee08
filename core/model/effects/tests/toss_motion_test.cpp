// The toss effect's settings and its pose along the fall and the settling wobble.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/effects/toss_motion.h"

namespace tandra {
namespace {

TEST(TossSettings, AbsentParamsTakeTheTossDefaultsAndSetOnesAreKeptInRange) {
    EXPECT_EQ(toss_settings(LayerParams{}), (TossSettings{1.6, 14, 0.5, 0.35}));

    LayerParams wild;
    wild.scale = -2;
    wild.spin = -2000;
    wild.bounce = 3;
    wild.settle = 0.9;
    EXPECT_EQ(toss_settings(wild), (TossSettings{0, -2000, 1, 0.8}));

    LayerParams low;
    low.scale = 4;
    low.bounce = -1;
    low.settle = -0.5;
    EXPECT_EQ(toss_settings(low), (TossSettings{4, 14, 0, 0}));

    LayerParams nan;
    nan.scale = std::numeric_limits<double>::quiet_NaN();
    nan.settle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(toss_settings(nan), (TossSettings{0, 14, 0.5, 0}));
}

TEST(TossPoseAt, WithDefaultsTheFallTakesTheFirst65PercentOfTheTime) {
    const TossSettings s = toss_settings(LayerParams{});
    EXPECT_GT(toss_pose_at(s, 14, 0.6499).fall, 0);
    const TossPose landed = toss_pose_at(s, 14, 0.65);
    EXPECT_EQ(landed.fall, 0);
    EXPECT_EQ(landed.scale, 1);
    EXPECT_EQ(landed.lift, 0);
    EXPECT_EQ(landed.angle, 0);
}

TEST(TossPoseAt, TheFallStartsBigTurnedAndInvisibleAndEndsAtRest) {
    const TossSettings s{3, 80, 0.5, 0.5};
    EXPECT_EQ(toss_pose_at(s, 80, 0), (TossPose{1, 3, 80, 1, 0}));
    EXPECT_EQ(toss_pose_at(s, 80, -1), (TossPose{1, 3, 80, 1, 0}));
    // Half-way through the fall: u = 0.5.
    EXPECT_EQ(toss_pose_at(s, 80, 0.25), (TossPose{0.125, 2.5, 10, 0.75, 1}));
    // It fades in over the first 6 % of the motion.
    EXPECT_EQ(toss_pose_at(s, 80, 0.03).opacity, 0.5);
    EXPECT_EQ(toss_pose_at(s, 80, 1), (TossPose{0, 1, 0, 0, 1}));
    EXPECT_EQ(toss_pose_at(s, 80, 7), (TossPose{0, 1, 0, 0, 1}));
}

TEST(TossPoseAt, TheSettlingWobbleIsDampedAndMirrorsForALeftThrow) {
    const TossSettings s{3, 80, 0.5, 0.5};
    // A quarter into the settling: g = 0.25, so |sin(2 pi g)| = 1.
    const double damping = std::exp(-0.75) * (0.75 * 0.75);
    const double wobble = 0.5 * 0.07 * 1.0 * damping;
    const double amplitude = (80 * 0.2 + 2) * 0.5;
    const double turn = std::sin(-3 * std::numbers::pi * 0.25);

    const TossPose thrown_right = toss_pose_at(s, 80, 0.625);
    EXPECT_EQ(thrown_right,
              (TossPose{0, 1 + wobble, turn * amplitude * damping, wobble / 0.07, 1}));
    EXPECT_LT(thrown_right.angle, 0);

    const TossPose thrown_left = toss_pose_at(s, -80, 0.625);
    EXPECT_EQ(thrown_left.angle, turn * -amplitude * damping);
    EXPECT_GT(thrown_left.angle, 0);
    EXPECT_EQ(thrown_left.scale, thrown_right.scale);

    // Without bounce the layer lies still once it has landed.
    const TossPose still = toss_pose_at(TossSettings{3, 80, 0, 0.5}, 80, 0.625);
    EXPECT_EQ(still.scale, 1);
    EXPECT_EQ(still.lift, 0);
    EXPECT_EQ(std::fabs(still.angle), 0);
}

TEST(TossPoseAt, NoSettlingMeansTheWholeMotionIsTheFall) {
    const TossSettings s{2, 30, 0.5, 0};
    const TossPose pose = toss_pose_at(s, 30, 0.5);
    EXPECT_EQ(pose, (TossPose{0.125, 1.75, 3.75, 0.75, 1}));
}

}  // namespace
}  // namespace tandra
