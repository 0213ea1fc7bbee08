#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/stepwise_scale/downscale_in_steps.h"

namespace tandra::render {
namespace {

using testing::decode;

TEST(DownscaleSteps, HalveWhileBothSidesStayFourTimesTheTarget) {
    struct Row {
        const char* name;
        uint32_t width, height, target_width, target_height;
        std::vector<PassSize> want;
    };
    const Row rows[] = {
        {"4K to a quarter: three draws", 3840, 2160, 480, 270,
         {{1920, 1080}, {960, 540}, {480, 270}}},
        {"a target at least a quarter of the source: one step", 1920, 1080, 480, 300,
         {{480, 300}}},
        {"a target larger than the source: one upscale draw", 640, 360, 1920, 1080,
         {{1920, 1080}}},
        {"odd sides round down", 1001, 1001, 100, 100, {{500, 500}, {250, 250}, {100, 100}}},
        {"one side narrow enough ends it", 4000, 400, 100, 200, {{100, 200}}},
        {"a target of 0 counts as 1", 16, 16, 0, 0, {{8, 8}, {4, 4}, {2, 2}, {1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(downscale_steps(row.width, row.height, row.target_width, row.target_height),
                  row.want);
    }
}

TEST(DownscaleInSteps, EachOutputPixelAveragesItsBlock) {
    testing::PassFixture f;
    CoverRecords covers;
    LayerListDrawer drawer{f.passes, covers};
    constexpr uint32_t side = 16;
    auto pixel = [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
        return {static_cast<uint8_t>(15 * x), static_cast<uint8_t>(255 - 15 * y),
                static_cast<uint8_t>((x * 7 + y * 13) % 256), 255};
    };
    GpuPicture source = f.drawn(side, side, pixel);
    GpuPicture result;
    auto picture = f.run(
        [&](WGPUCommandEncoder encoder) {
            result = downscale_in_steps(drawer, encoder, source, side, side, 2, 2);
        },
        [&] { return result; });
    ASSERT_EQ(picture.width, 2u);
    ASSERT_EQ(picture.height, 2u);
    EXPECT_EQ(result->spec.label, "scaled");
    EXPECT_EQ(f.passes.targets_made, 3u);  // 8 x 8, 4 x 4, then 2 x 2
    for (uint32_t by = 0; by < 2; ++by) {
        for (uint32_t bx = 0; bx < 2; ++bx) {
            testing::Rgba4 mean{0, 0, 0, 1};
            for (uint32_t y = by * 8; y < by * 8 + 8; ++y) {
                for (uint32_t x = bx * 8; x < bx * 8 + 8; ++x) {
                    auto p = pixel(x, y);
                    for (int k = 0; k < 3; ++k) {
                        mean[k] += decode(p[k] / 255.0) / 64;
                    }
                }
            }
            testing::expect_pixel(picture, bx, by, mean, 2);
        }
    }
}

}  // namespace
}  // namespace tandra::render
