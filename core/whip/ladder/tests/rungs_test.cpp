#include <gtest/gtest.h>

#include <vector>

#include "whip/ladder/rungs.h"

namespace tandra::whip {
namespace {

struct RungsCase {
    uint32_t width, height, fps;
    std::vector<Rung> rungs;
};

TEST(BuildRungs, StandardSizesTable) {
    const std::vector<RungsCase> cases{
        {1920, 1080, 60, {{1920, 1080, 60, 6000}, {1280, 720, 30, 2500}}},
        {2560, 1440, 60, {{2560, 1440, 60, 10000}, {1920, 1080, 30, 4500}, {1280, 720, 30, 2500}}},
        {3840, 2160, 30, {{3840, 2160, 30, 15000}, {2560, 1440, 30, 8000}, {1920, 1080, 30, 4500}}},
        {3840, 2160, 60, {{3840, 2160, 60, 20000}, {2560, 1440, 30, 8000}, {1920, 1080, 30, 4500}}},
        {1920, 1200, 30, {{1920, 1200, 30, 4500}, {1152, 720, 30, 2500}}},
        {1366, 768, 30, {{1364, 768, 30, 2500}}},
        {1080, 1920, 60, {{1080, 1920, 60, 6000}, {720, 1280, 30, 2500}}},
        {1280, 720, 60, {{1280, 720, 60, 4000}}},
        {854, 480, 30, {{852, 480, 30, 1000}}},
        {640, 360, 60, {{640, 360, 60, 600}}},
        {1921, 1081, 50, {{1920, 1080, 50, 6000}, {1280, 720, 25, 2500}}},
    };
    for (const RungsCase& c : cases) {
        EXPECT_EQ(build_rungs(c.width, c.height, c.fps), c.rungs)
            << c.width << "x" << c.height << "@" << c.fps;
    }
}

TEST(BuildRungs, AMissingSizeOrRateTakesTheDefaults) {
    EXPECT_EQ(build_rungs(0, 1080, 60), (std::vector<Rung>{{1280, 720, 60, 4000}}));
    EXPECT_EQ(build_rungs(1920, 1, 60), (std::vector<Rung>{{1280, 720, 60, 4000}}));
    EXPECT_EQ(build_rungs(1280, 720, 0), (std::vector<Rung>{{1280, 720, 30, 2500}}));
}

TEST(BuildRungs, FiftyNineFramesStayOnEveryRung) {
    EXPECT_EQ(build_rungs(1920, 1080, 59),
              (std::vector<Rung>{{1920, 1080, 59, 6000}, {1280, 720, 59, 4000}}));
}

TEST(LowerRungFps, DividesFastRatesDown) {
    const std::vector<std::pair<uint32_t, uint32_t>> table{
        {60, 30}, {50, 25}, {120, 30}, {144, 24}, {59, 59}, {46, 23},
        {45, 45}, {30, 30}, {240, 30}, {100, 25}, {61, 61}, {90, 30},
    };
    for (const auto& [fps, lower] : table)
        EXPECT_EQ(lower_rung_fps(fps), lower) << fps;
}

TEST(RungKbps, ByHeightAndRate) {
    struct Row {
        uint32_t height, fps, kbps;
    };
    const std::vector<Row> table{
        {2160, 60, 20000}, {2160, 30, 15000}, {1440, 46, 10000}, {2159, 45, 8000},
        {1080, 60, 6000},  {1439, 30, 4500},  {720, 60, 4000},   {1079, 45, 2500},
        {480, 60, 1000},   {719, 30, 1000},   {479, 60, 600},    {2, 30, 600},
    };
    for (const Row& row : table) {
        EXPECT_EQ(rung_kbps(row.height, row.fps), row.kbps) << row.height << "@" << row.fps;
    }
}

}  // namespace
}  // namespace tandra::whip
