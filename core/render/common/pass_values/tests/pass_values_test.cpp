#include "render/common/pass_values/pass_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/common/colours/srgb.h"

namespace tandra::render {
namespace {

TEST(PassValues, DerivedIdsComeBackWithTheSameSalt) {
    const Uuid id = *parse_uuid_opt("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(derive_id(id, 0, 0), id);
    const Uuid derived = derive_id(id, 0x1122334455667788ull, 0x0102030405060708ull);
    EXPECT_NE(derived, id);
    EXPECT_EQ(derive_id(derived, 0x1122334455667788ull, 0x0102030405060708ull), id);
    // Big-endian: the salt's lowest byte changes the last byte, its highest the first.
    EXPECT_EQ(derive_id(id, 1, 0).bytes[15], id.bytes[15] ^ 1);
    EXPECT_EQ(derive_id(id, 0, 1ull << 56).bytes[0], id.bytes[0] ^ 1);
}

TEST(PassValues, AQuadSplitsIntoCellsOverItsRange) {
    QuadGridTemplate quad;
    quad.x_axis = {100, 0};
    quad.y_axis = {0, 50};
    quad.origin = {10, 20};
    quad.texture = {0, 0, 0.5f, 1};
    quad.corner_value = [](double u, double v) { return static_cast<uint32_t>(u * 10 + v * 100); };
    quad.cells_per_side = 0;  // counts as 1
    std::vector<GridCell> one = subdivide_quad(quad);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].corners[0], (GridCorner{{10, 20}, 0, 1.0f}));
    EXPECT_EQ(one[0].corners[1], (GridCorner{{110, 20}, 10, 1.0f}));
    EXPECT_EQ(one[0].corners[2], (GridCorner{{110, 70}, 110, 1.0f}));
    EXPECT_EQ(one[0].corners[3], (GridCorner{{10, 70}, 100, 1.0f}));

    // Eight a side, row by row.
    quad.cells_per_side = 8;
    std::vector<GridCell> grid = subdivide_quad(quad);
    ASSERT_EQ(grid.size(), 64u);
    EXPECT_EQ(grid[1].span, (std::array<double, 4>{0.125, 0, 0.25, 0.125}));
    EXPECT_EQ(grid[8].span, (std::array<double, 4>{0, 0.125, 0.125, 0.25}));
    EXPECT_EQ(grid[63].texture, (std::array<float, 4>{0.4375f, 0.875f, 0.5f, 1.0f}));

    // A range past the quad stops at its edge without a margin, reaches into the margin with one.
    quad.cells_per_side = 1;
    quad.range_low = {0.5, 0};
    quad.range_high = {2, 1};
    EXPECT_EQ(subdivide_quad(quad)[0].span, (std::array<double, 4>{0.5, 0, 1, 1}));
    quad.margin_on = true;
    quad.margin = {0.25, 0};
    EXPECT_EQ(subdivide_quad(quad)[0].span, (std::array<double, 4>{0.5, 0, 1.25, 1}));
    // A range value that is not a number gives way; an empty range gives no cells.
    quad.range_low = {std::numeric_limits<double>::quiet_NaN(), 0};
    EXPECT_EQ(subdivide_quad(quad)[0].span, (std::array<double, 4>{-0.25, 0, 1.25, 1}));
    quad.range_low = {0.5, 0.7};
    quad.range_high = {0.9, 0.7};
    EXPECT_TRUE(subdivide_quad(quad).empty());
}

TEST(PassValues, ColourConversions) {
    EXPECT_NEAR(srgb_encode(0.5f), 0.7354f, 1e-4);
    EXPECT_NEAR(srgb_decode(0.5f), 0.2140f, 1e-4);
    EXPECT_FLOAT_EQ(srgb_decode(0.04f), 0.04f / 12.92f);
    EXPECT_EQ(to_byte(0.5f), 128);
    EXPECT_EQ(to_byte(-1), 0);
    EXPECT_EQ(to_byte(7), 255);
    EXPECT_EQ(to_byte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(unpremultiply_encode(0.25f, 0.5f), srgb_encode(0.5f));
    EXPECT_EQ(unpremultiply_encode(-0.25f, 0.5f), 0.0f);
    const std::vector<float> levels{-70, -30, 3};
    EXPECT_EQ(meter_level(levels, 0), 0.0f);
    EXPECT_FLOAT_EQ(meter_level(levels, 1), 0.5f);
    EXPECT_EQ(meter_level(levels, 2), 1.0f);
    EXPECT_EQ(meter_level(levels, 3), 0.0f);  // past the list
    const std::vector<std::array<float, 3>> colours{{1, 2, 3}, {3, 4, 5}};
    EXPECT_FLOAT_EQ(channel_mean(colours, 2, 1), 3.0f);
    EXPECT_TRUE(std::isnan(channel_mean({}, 0, 0)));
    EXPECT_TRUE(std::signbit(channel_mean({}, 4, 0)));  // -0 over the count
}

TEST(PassValues, ColourGradeChannels) {
    struct Case {
        GradeSetting setting;
        size_t channel;
        float lift, gamma, gain, offset;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, 0, 0, 0.5f, 0, 1},  // lift 1 gives 0; gamma of 1 is a half
        {{-1, 0, 0, 0}, 0, 2, 2, 0, -1},   // gamma below 0 gives above 1
        {{0, 0, 0, 0}, 2, 1, 1, 0, 0},     // gamma 0 gives 1
        {{0.5f, 0, 0, 2}, 0, -0.5f, 0.2222222f, 1, 2.5f},
        {{1, 1, 1, 1}, 3, 0, 0, 0, 0},  // no fourth channel
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(grade_lift(c.setting, c.channel), c.lift);
        EXPECT_FLOAT_EQ(grade_gamma(c.setting, c.channel), c.gamma);
        EXPECT_FLOAT_EQ(grade_gain(c.setting, c.channel), c.gain);
        EXPECT_FLOAT_EQ(grade_offset(c.setting, c.channel), c.offset);
    }
    const std::array<std::array<float, 3>, 3> m{{{1, 0, 0}, {0, 2, 0}, {1, 1, 1}}};
    EXPECT_FLOAT_EQ(colour_matrix_row(m, {1, 2, 3}, 2), 6);
    EXPECT_FLOAT_EQ(colour_matrix_row(m, {1, 2, 3}, 1), 4);
    EXPECT_EQ(colour_matrix_row(m, {1, 2, 3}, 3), 0);
}

TEST(PassValues, CoordinateMaps) {
    EXPECT_EQ(to_clip_space(0, 0, 200), (std::array<float, 2>{-1, 1}));
    EXPECT_EQ(to_clip_space(150, 0.75, 200), (std::array<float, 2>{0.5f, -0.5f}));
    EXPECT_EQ(affine_point({2, 3}, {1, 0}, {0, 2}, {10, 20}), (std::array<double, 2>{12, 26}));
    QuadPlacement q;
    q.s = 2;
    q.x0 = 0;
    q.x1 = 10;
    q.y0 = 0;
    q.y1 = 4;
    q.p0 = {100, 100};
    q.p1 = {200, 100};
    q.p3 = {100, 300};
    q.k = 2;
    q.offset = {0, 100};
    q.d = 4;
    // u = (10 / 2) / 10 = 0.5, v = 2 / 4 = 0.5: p = (150, 200), then (p x 2 - offset) / 4.
    EXPECT_EQ(map_into_quad({10, 2}, q), (std::array<double, 2>{75, 75}));
    EXPECT_EQ(pixel_centre_map(1, 2, 0, 1), 3 - 32768);
    EXPECT_EQ(pixel_centre_map(0, std::numeric_limits<double>::quiet_NaN(), 0, 1), -32768);
    EXPECT_EQ(pixel_centre_map(0, 1e300, 0, 1), 2147483647 - 32768);
    // The lowest value wraps around.
    EXPECT_EQ(pixel_centre_map(0, -1e300, 0, 1), 2147483647 - 32767);
}

}  // namespace
}  // namespace tandra::render
