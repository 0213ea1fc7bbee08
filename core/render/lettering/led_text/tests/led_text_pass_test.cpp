#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "render/lettering/led_text/led_text_pass.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

TEST(LedTextBlock, CountsAndReachFromSettingsAreCut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float columns, rows, reach;
        LampGrid grid;
        float block_reach;
    };
    for (Row row : {Row{12.7f, 3, 2, {12, 3}, 2}, Row{-4, nan, 1e9f, {0, 0}, 8},
                    Row{1e12f, 5, -3, {16384, 5}, 0}, Row{4, 4, nan, {4, 4}, 0},
                    Row{4, 4, inf, {4, 4}, 8}, Row{4, 4, 7.5f, {4, 4}, 7.5f}}) {
        SCOPED_TRACE(row.columns);
        LedText led;
        led.grid = {32, 16, row.columns, row.rows};
        led.glow = {3, row.reach, 0, 0};
        EXPECT_EQ(lamp_grid(led), row.grid);
        EXPECT_EQ(led_text_block(led).glow[1], row.block_reach);
        EXPECT_EQ(led_text_block(led).grid[2], led.grid[2]);
    }
}

// Left half opaque red, right half see-through: the left lamps lit, the right ones dark.
std::array<uint8_t, 4> half_red(uint32_t x, uint32_t) {
    return x < 4 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
}

TEST(LedTextPass, TheBoardLightsTheCoveredLampsAtThePicturesSize) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(8, 8, half_red);
    auto group = f.group_of(input);
    struct Row {
        std::string name;
        float columns;
        float reach;
    };
    for (const Row& row : {Row{"two lamps a side", 2, 1}, Row{"a reach from settings", 2, 1e9f},
                           Row{"no lamps", 0, 1}}) {
        SCOPED_TRACE(row.name);
        LedText led;
        led.grid = {8, 8, row.columns, 2};
        led.look = {4, 1.5f, 0, 0.5f};
        led.glow = {0.01f, row.reach, 0, 0};
        led.color = {0, 1, 0, 1};
        PassOutput out;
        auto back = f.run(
            [&](WGPUCommandEncoder encoder) {
                out = led_text_pass(f.passes, encoder, group.get(), 8, 8, led);
            },
            [&] { return out.texture; });
        EXPECT_EQ(out.width, 8u);
        EXPECT_EQ(out.texture->spec.label, "led text");
        ASSERT_EQ(back.width, 8u);
        // A lamp centre's pixel, the corner outside every disc, a dark lamp's centre.
        const double lit = row.columns > 0 ? 1.0 : 0.0;
        testing::expect_pixel(back, 2, 2, {lit, 0, 0, lit}, 2);
        testing::expect_pixel(back, 0, 0, {0, 0, 0, 0}, 2);
        testing::expect_pixel(back, 6, 2, {0, 0, 0, 0}, 2);
    }
}

}  // namespace
}  // namespace tandra::render
