#include "quillet/ladder/quality_ladder.h"

#include <gtest/gtest.h>

namespace tandra::quillet {
namespace {

std::vector<uint32_t> rates(const std::vector<QualityRung>& ladder) {
    std::vector<uint32_t> out;
    for (const QualityRung& rung : ladder) {
        out.push_back(rung.kbps);
    }
    return out;
}

TEST(QualityLadder, AFullHdCanvasAtSixtyGetsThreeRungsFromTheTable) {
    const auto ladder = build_quality_ladder(1920, 1080, 60, 4, std::nullopt);
    ASSERT_EQ(ladder.size(), 3u);
    EXPECT_EQ(ladder[0], (QualityRung{"1080p60", 1920, 1080, 60, 8000}));
    EXPECT_EQ(ladder[1], (QualityRung{"720p", 1280, 720, 60, 4500}));
    EXPECT_EQ(ladder[2], (QualityRung{"480p", 852, 480, 60, 1500}));
    EXPECT_EQ(ladder_summary(ladder),
              "1080p60 1920x1080 8000 kb/s, 720p 1280x720 4500 kb/s, 480p 852x480 1500 kb/s");
}

TEST(QualityLadder, ACustomTopRateScalesTheLowerRungs) {
    EXPECT_EQ(rates(build_quality_ladder(1920, 1080, 60, 4, 6000)),
              (std::vector<uint32_t>{6000, 3400, 1150}));
}

TEST(QualityLadder, BelowFiftyFramesTheNameLeavesTheRateOutAndTheLowColumnApplies) {
    const auto ladder = build_quality_ladder(1920, 1080, whole_fps(30000, 1001), 4, std::nullopt);
    ASSERT_EQ(ladder.size(), 3u);
    EXPECT_EQ(ladder[0].name, "1080p");
    EXPECT_EQ(ladder[0].fps, 29u);
    EXPECT_EQ(rates(ladder), (std::vector<uint32_t>{4500, 2500, 1000}));
    EXPECT_EQ(build_quality_ladder(3840, 2160, 50, 1, std::nullopt)[0].name, "2160p50");
}

TEST(QualityLadder, AQuadHdCanvasGetsFourRungs) {
    const auto ladder = build_quality_ladder(2560, 1440, 60, 4, std::nullopt);
    ASSERT_EQ(ladder.size(), 4u);
    EXPECT_EQ(ladder[0], (QualityRung{"1440p60", 2560, 1440, 60, 12000}));
    EXPECT_EQ(ladder[1], (QualityRung{"1080p", 1920, 1080, 60, 8000}));
    EXPECT_EQ(ladder[2], (QualityRung{"720p", 1280, 720, 60, 4500}));
    EXPECT_EQ(ladder[3], (QualityRung{"480p", 852, 480, 60, 1500}));
}

TEST(QualityLadder, APortraitCanvasKeepsItsOrientation) {
    const auto ladder = build_quality_ladder(1080, 1920, 60, 4, std::nullopt);
    ASSERT_EQ(ladder.size(), 3u);
    EXPECT_EQ(ladder[1].width, 720u);
    EXPECT_EQ(ladder[1].height, 1280u);
    EXPECT_EQ(ladder[2].width, 480u);
    EXPECT_EQ(ladder[2].height, 852u);
}

TEST(QualityLadder, SmallCanvasesGetFewerRungs) {
    const auto hd = build_quality_ladder(1280, 720, 60, 4, std::nullopt);
    ASSERT_EQ(hd.size(), 2u);
    EXPECT_EQ(hd[0].name, "720p60");
    EXPECT_EQ(hd[1], (QualityRung{"480p", 852, 480, 60, 1500}));
    EXPECT_EQ(build_quality_ladder(1280, 720, 30, 4, std::nullopt)[0].name, "720p");
    const auto small = build_quality_ladder(854, 480, 30, 4, std::nullopt);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].kbps, 1000u);
    EXPECT_EQ(build_quality_ladder(640, 360, 30, 4, std::nullopt)[0].kbps, 600u);
}

TEST(QualityLadder, MostRungsCutsTheLadderAndZeroCountsAsOne) {
    EXPECT_EQ(build_quality_ladder(1920, 1080, 60, 0, std::nullopt).size(), 1u);
    EXPECT_EQ(build_quality_ladder(1920, 1080, 60, 2, std::nullopt).size(), 2u);
    EXPECT_EQ(build_quality_ladder(1920, 1080, 60, 9, std::nullopt).size(), 3u);
    EXPECT_EQ(rates(build_quality_ladder(1920, 1080, 60, 1, 5000)), (std::vector<uint32_t>{5000}));
}

TEST(QualityLadder, TheCustomRateIsClampedAndLowerRungsStayWithinTheFloorAndTheTop) {
    EXPECT_EQ(clamp_top_kbps(500), 1000u);
    EXPECT_EQ(clamp_top_kbps(1000), 1000u);
    EXPECT_EQ(clamp_top_kbps(7000), 7000u);
    EXPECT_EQ(clamp_top_kbps(20000), 12000u);
    EXPECT_EQ(rates(build_quality_ladder(1920, 1080, 60, 4, 500)),
              (std::vector<uint32_t>{1000, 550, 300}));
    EXPECT_EQ(rates(build_quality_ladder(1920, 1080, 60, 4, 20000)),
              (std::vector<uint32_t>{12000, 6750, 2250}));
    for (const QualityRung& rung : build_quality_ladder(2560, 1440, 60, 4, 1000)) {
        EXPECT_GE(rung.kbps, 300u);
        EXPECT_LE(rung.kbps, 1000u);
    }
}

}  // namespace
}  // namespace tandra::quillet
