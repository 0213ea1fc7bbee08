#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "media/playback_speed.h"

namespace tandra {
namespace {

const std::string aformat = "aformat=sample_fmts=flt:sample_rates=48000:channel_layouts=stereo";

TEST(PlaybackSpeed, SpeedsBecomeAtempoChainsWithinTheFiltersRange) {
    struct Case {
        double speed;
        std::string chain;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {3, "atempo=1.732051,atempo=1.732051," + aformat},
        {2.5, "atempo=1.581139,atempo=1.581139," + aformat},
        {2, "atempo=2.000000," + aformat},
        {4, "atempo=2.000000,atempo=2.000000," + aformat},
        {1.5, "atempo=1.500000," + aformat},
        {1, aformat},
        {1 + 1e-10, aformat},
        {0.5, "atempo=0.500000," + aformat},
        {10, "atempo=2.000000,atempo=2.000000," + aformat},   // limited to 4
        {0.1, "atempo=0.500000,atempo=0.500000," + aformat},  // limited to 0.25
        {0.3, "atempo=0.547723,atempo=0.547723," + aformat},
        {0, aformat},
        {-2, aformat},
        {inf, aformat},
        {std::nan(""), aformat},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speed_filter_chain(c.speed), c.chain) << "speed " << c.speed;
        for (double factor : atempo_factors(c.speed)) {
            EXPECT_GE(factor, 0.5);
            EXPECT_LE(factor, 2.0);
        }
    }
}

TEST(PlaybackSpeed, OneToTwoAndAHalfToTwoTakeOneStageAndTheEdgeRatesTwoEqualStages) {
    EXPECT_TRUE(atempo_factors(1).empty());
    EXPECT_TRUE(atempo_factors(1 - 5e-10).empty());
    EXPECT_EQ(atempo_factors(1 + 2e-9), std::vector<double>{1 + 2e-9});
    EXPECT_EQ(atempo_factors(2), std::vector<double>{2});
    EXPECT_EQ(atempo_factors(0.5), std::vector<double>{0.5});
    EXPECT_EQ(atempo_factors(1.25), std::vector<double>{1.25});
    EXPECT_EQ(atempo_factors(4), (std::vector<double>{2, 2}));
    EXPECT_EQ(atempo_factors(0.25), (std::vector<double>{0.5, 0.5}));
    const std::vector<double> two_and_a_half = atempo_factors(2.5);
    ASSERT_EQ(two_and_a_half.size(), 2u);
    EXPECT_NEAR(two_and_a_half[0], 1.581139, 1e-6);
    EXPECT_EQ(two_and_a_half[0], two_and_a_half[1]);
    EXPECT_EQ(atempo_factors(1000), (std::vector<double>{2, 2}));
    EXPECT_EQ(atempo_factors(1e-6), (std::vector<double>{0.5, 0.5}));
}

TEST(PlaybackSpeed, AtempoTextsHaveSixDecimals) {
    EXPECT_EQ(atempo_filters({}), std::vector<std::string>{});
    EXPECT_EQ(atempo_filters({{2.0, 0.5, std::sqrt(3.0)}}),
              (std::vector<std::string>{"atempo=2.000000", "atempo=0.500000", "atempo=1.732051"}));
}

}  // namespace
}  // namespace tandra
