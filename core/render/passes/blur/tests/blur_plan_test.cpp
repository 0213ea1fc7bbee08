#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/passes/blur/blur_plan.h"

namespace tandra::render {
namespace {

struct Size {
    uint32_t width, height;
    friend bool operator==(const Size&, const Size&) = default;
};

std::vector<Size> sizes_of(const BlurPlan& plan) {
    std::vector<Size> out;
    for (const BlurStep& step : plan.steps) {
        out.push_back({step.width, step.height});
    }
    return out;
}

TEST(BlurPlan, HalvesWhileTheRadiusIsLargeThenBlursAcrossAndDown) {
    struct Row {
        const char* name;
        uint32_t width, height;
        float radius;
        bool box;
        std::vector<Size> sizes;  // every pass's target
        float sigma;
        int taps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"radius 5, soft: no halving", 1920, 1080, 5, false, {{1920, 1080}, {1920, 1080}}, 2, 5},
        {"radius 100, soft",
         1920,
         1080,
         100,
         false,
         {{960, 540}, {480, 270}, {240, 135}, {120, 68}, {60, 34}, {60, 34}, {60, 34}},
         1.25f,
         4},
        {"a 17 x 17 picture halves once", 17, 17, 1000, false, {{9, 9}, {9, 9}, {9, 9}}, 200, 24},
        {"radius 0, box", 640, 360, 0, true, {{640, 360}, {640, 360}}, 0.5f, 1},
        {"radius 20, box: one halving past 16", 1920, 1080, 20, true,
         {{960, 540}, {960, 540}, {960, 540}}, 10, 10},
        {"at most seven halvings",
         1920,
         1080,
         1e9f,
         false,
         {{960, 540}, {480, 270}, {240, 135}, {120, 68}, {60, 34}, {30, 17}, {15, 9}, {15, 9},
          {15, 9}},
         1e9f / 128 / 2.5f,
         24},
        {"a radius that is not a number counts as 0", 64, 64, nan, false, {{64, 64}, {64, 64}},
         0.4f, 1},
        {"a negative radius counts as 0", 64, 64, -8, true, {{64, 64}, {64, 64}}, 0.5f, 1},
        {"an empty picture", 0, 0, 50, false, {{0, 0}, {0, 0}}, 20, 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BlurPlan plan = plan_blur(row.width, row.height, 0, row.radius, false, row.box);
        EXPECT_EQ(sizes_of(plan), row.sizes);
        EXPECT_FLOAT_EQ(plan.sigma, row.sigma);
        EXPECT_EQ(plan.taps, row.taps);
        EXPECT_EQ(plan.width, row.sizes.back().width);
        EXPECT_EQ(plan.height, row.sizes.back().height);
    }
}

TEST(BlurPlan, ParameterBlocksOfEachPass) {
    const BlurPlan plan = plan_blur(40, 20, 2, 14, true, false);
    ASSERT_EQ(plan.steps.size(), 3u);
    const FilterParams& halving = plan.steps[0].params;
    EXPECT_EQ(halving.a, (std::array<float, 4>{3, 2, 1.0f / 40, 1.0f / 20}));
    EXPECT_EQ(halving.b, (std::array<float, 4>{}));
    EXPECT_EQ(halving.c, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(halving.d, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(halving.m1, (std::array<float, 4>{0, 1, 0, 0}));
    // Radius 7 at 20 x 10: sigma 2.8, taps 7; later passes read premultiplied input.
    const FilterParams& across = plan.steps[1].params;
    EXPECT_EQ(across.a, (std::array<float, 4>{4, 1, 1.0f / 20, 1.0f / 10}));
    EXPECT_EQ(across.b, (std::array<float, 4>{1.0f / 20, 0, 2.8f, 7}));
    EXPECT_EQ(across.c, (std::array<float, 4>{0, 0, 0, 1}));
    const FilterParams& down = plan.steps[2].params;
    EXPECT_EQ(down.a, (std::array<float, 4>{4, 1, 1.0f / 20, 1.0f / 10}));
    EXPECT_EQ(down.b, (std::array<float, 4>{0, 1.0f / 10, 2.8f, 7}));

    // Without halving the across pass reads the caller's alpha; box weights are on.
    const BlurPlan direct = plan_blur(0, 5, 0, 3, false, true);
    EXPECT_EQ(direct.steps[0].params.a, (std::array<float, 4>{4, 0, 1, 0.2f}));
    EXPECT_EQ(direct.steps[0].params.b, (std::array<float, 4>{1, 0, 3, 3}));
    EXPECT_EQ(direct.steps[0].params.c, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(direct.steps[1].params.a[1], 1);
}

}  // namespace
}  // namespace tandra::render
