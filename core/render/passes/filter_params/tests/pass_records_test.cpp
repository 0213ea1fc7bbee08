#include "render/passes/filter_params/pass_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

struct Row {
    std::string name;
    FilterParams got;
    std::array<float, 4> a;  // mode, alpha kind, texel size
    std::array<float, 4> b;
    std::array<float, 4> c;
    std::array<float, 4> d;
};

constexpr std::array<float, 4> none{0, 0, 0, 0};
constexpr std::array<float, 4> unit_gamma{1, 0, 0, 0};

TEST(PassRecords, EachBuilderWritesItsModeAndFields) {
    const std::vector<Row> rows{
        {"copy", copy_params(4, 2, 1), {1, 1, 0.25f, 0.5f}, none, none, unit_gamma},
        // 10 px margin round 80 x 40: target 100 x 60.
        {"pad margin",
         pad_margin_params(80, 40, 0, 10),
         {5, 0, 1 / 80.f, 1 / 40.f},
         {10 / 100.f, 10 / 60.f, 100 / 80.f, 60 / 40.f},
         none,
         unit_gamma},
        {"window copy",
         window_copy_params(100, 50, 2, 20, -10, 40, 25),
         {5, 2, 0.01f, 0.02f},
         {-0.5f, 0.4f, 0.4f, 0.5f},
         none,
         unit_gamma},
        {"pad to",
         pad_to_params(10, 20, 0, 30, 10),
         {5, 0, 0.1f, 0.05f},
         {0, 0, 3, 0.5f},
         none,
         unit_gamma},
        {"halo",
         plain_halo_params(100, 50, 1, {10, -5}, {0.2f, 0.4f, 0.6f, 0.8f}),
         {6, 1, 0.01f, 0.02f},
         {0.1f, -0.1f, 0, 0},
         {0.2f, 0.4f, 0.6f, 0.8f},
         unit_gamma},
        {"inner halo",
         plain_inner_halo_params(100, 50, 0, {-10, 5}, {1, 0, 0, 0.5f}),
         {22, 0, 0.01f, 0.02f},
         {-0.1f, 0.1f, 0, 0},
         {1, 0, 0, 0.5f},
         unit_gamma},
        // Erosion reads premultiplied input whatever it is told.
        {"erode",
         erode_params(8, 8, 0, {1, 0}, 3.5f),
         {12, 1, 0.125f, 0.125f},
         {1, 0, 0, 3.5f},
         none,
         unit_gamma},
        {"erode without radius",
         erode_params(8, 8, 2, {0, 1}, -2),
         {12, 1, 0.125f, 0.125f},
         {0, 1, 0, 0},
         none,
         unit_gamma},
        {"uncovered", uncovered_params(2, 2, 2), {21, 2, 0.5f, 0.5f}, none, none, unit_gamma},
        // A side of 0 counts as 1: a texel of the whole picture, never infinity.
        {"no width", copy_params(0, 4, 0), {1, 0, 1, 0.25f}, none, none, unit_gamma},
        {"no height",
         pad_margin_params(4, 0, 0, 1),
         {5, 0, 0.25f, 1},
         {1 / 6.f, 1 / 3.f, 1.5f, 3},
         none,
         unit_gamma},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(row.got.a[i], row.a[i]) << "a" << i;
            EXPECT_FLOAT_EQ(row.got.b[i], row.b[i]) << "b" << i;
            EXPECT_FLOAT_EQ(row.got.c[i], row.c[i]) << "c" << i;
            EXPECT_FLOAT_EQ(row.got.d[i], row.d[i]) << "d" << i;
        }
        const std::array<std::array<float, 4>, 4> identity{
            {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        EXPECT_EQ(row.got.m0, identity[0]);
        EXPECT_EQ(row.got.m1, identity[1]);
        EXPECT_EQ(row.got.m2, identity[2]);
        EXPECT_EQ(row.got.m3, identity[3]);
    }
}

TEST(PassRecords, ModeNumbersSelectTheirBranches) {
    const std::vector<std::pair<PassMode, int>> rows{
        {PassMode::chroma_key, 0},  {PassMode::color_correct, 1}, {PassMode::pad_copy, 5},
        {PassMode::with_halo, 6},   {PassMode::color_grade, 11},  {PassMode::erode, 12},
        {PassMode::uncovered, 21},  {PassMode::inner_halo, 22},   {PassMode::scroll, 31},
        {PassMode::neon_shape, 40}, {PassMode::neon_lit, 41}};
    for (const auto& [mode, number] : rows) {
        const FilterParams p = pass_base(mode, 1, 1, 0);
        EXPECT_EQ(filter_mode_number(p.a[0]), number);
    }
}

}  // namespace
}  // namespace tandra::render
