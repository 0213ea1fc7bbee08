#include "render/passes/filter_params/shader_filter_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/passes/filter_params/colour_filters.h"
#include "render/passes/filter_params/filter_tables.h"

namespace tandra::render {
namespace {

using Row4 = std::array<float, 4>;

Filter filter_of(std::string type_id, std::vector<std::pair<std::string, Value>> props = {}) {
    Filter f;
    f.type_id = std::move(type_id);
    for (auto& [name, value] : props) {
        f.props.values.emplace(name, std::move(value));
    }
    return f;
}

void expect_near(const Row4& got, const Row4& want, const char* what, float tolerance = 1e-5f) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << what << "[" << i << "]";
    }
}

void expect_matrix(const FilterParams& p, const std::array<Row4, 4>& m, float tolerance = 1e-5f) {
    expect_near(p.m0, m[0], "m0", tolerance);
    expect_near(p.m1, m[1], "m1", tolerance);
    expect_near(p.m2, m[2], "m2", tolerance);
    expect_near(p.m3, m[3], "m3", tolerance);
}

constexpr std::array<Row4, 4> identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(ShaderFilterParams, OnlyTheOnePassKindsGetAPass) {
    set_render_clock(0);
    struct Row {
        std::string type_id;
        bool pass;
    };
    const std::vector<Row> rows{
        {"tandra.filter.color_correction", true},
        {"tandra.filter.color_grade", true},
        {"tandra.filter.chroma_key", true},
        // Drawn by their own builders, or not a video filter at all.
        {"tandra.filter.blur", false},
        {"tandra.filter.outline", false},
        {"tandra.filter.gain", false},
        {"", false},
        // Whole byte strings only.
        {"tandra.filter.color_correctio", false},
        {"tandra.filter.color_corrections", false},
        {"TANDRA.FILTER.COLOR_CORRECTION", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(shader_filter_params(filter_of(row.type_id), 4, 4, 0).has_value(), row.pass)
            << row.type_id;
    }
}

TEST(ShaderFilterParams, TheClockHookSetsTheClockAndSkipsDisabledFilters) {
    Filter f = filter_of("tandra.filter.color_correction", {{"opacity", Value(1.0)}});
    // Opacity fading in from 0 over a second, half-way through.
    f.fades.emplace("opacity", Fade{0.0, 1000, 1000, {}});
    const auto half = filter_pass_at(f, 1500);
    ASSERT_TRUE(half);
    EXPECT_EQ(render_clock(), 1500);
    EXPECT_NEAR(half->m3[3], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(filter_pass_at(f, 5000)->m3[3], 1.0f);
    f.enabled = false;
    EXPECT_FALSE(filter_pass_at(f, 1500));
}

TEST(ColourCorrection, SettingsBuildTheColourMatrix) {
    set_render_clock(0);
    const float grey_r = 0.299f, grey_g = 0.587f, grey_b = 0.114f;
    const float half_linear = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    struct Row {
        std::string name;
        std::vector<std::pair<std::string, Value>> props;
        float gamma;
        std::array<Row4, 4> matrix;
    };
    const std::vector<Row> rows{
        {"nothing set", {}, 1, identity},
        {"gamma up", {{"gamma", Value(1.0)}}, 0.5f, identity},
        {"gamma down", {{"gamma", Value(int64_t{-1})}}, 2, identity},
        {"a full turn of hue", {{"hue_shift", Value(360.0)}}, 1, identity},
        {"contrast and brightness",
         {{"contrast", Value(1.0)}, {"brightness", Value(0.1)}},
         1,
         {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0.1f, 0.1f, 0.1f, 1}}}},
        {"less contrast",
         {{"contrast", Value(-1.0)}},
         1,
         {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 1}}}},
        {"no saturation",
         {{"saturation", Value(-1.0)}},
         1,
         {{{grey_r, grey_r, grey_r, 0},
           {grey_g, grey_g, grey_g, 0},
           {grey_b, grey_b, grey_b, 0},
           {0, 0, 0, 1}}}},
        {"half opacity",
         {{"opacity", Value(0.5)}},
         1,
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.5f}}}},
        // Colours are taken from sRGB to linear before they multiply and add.
        {"multiplied and added colours",
         {{"color_multiply", Value(Rgba{0.5f, 1, 0, 1})}, {"color_add", Value(Rgba{1, 0, 0, 1})}},
         1,
         {{{half_linear, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}}}},
        {"a colour setting that is not a colour", {{"color_multiply", Value(0.5)}}, 1, identity},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto p =
            shader_filter_params(filter_of("tandra.filter.color_correction", row.props), 8, 4, 1);
        ASSERT_TRUE(p);
        expect_near(p->a, {1, 1, 0.125f, 0.25f}, "a");
        expect_near(p->b, {0, 0, 0, 0}, "b");
        expect_near(p->c, {0, 0, 0, 0}, "c");
        expect_near(p->d, {row.gamma, 0, 0, 0}, "d");
        expect_matrix(*p, row.matrix);
    }
}

TEST(ColourCorrection, HueTurnsAboutTheGreyAxis) {
    set_render_clock(0);
    const auto p = shader_filter_params(
        filter_of("tandra.filter.color_correction", {{"hue_shift", Value(120.0)}}), 1, 1, 0);
    ASSERT_TRUE(p);
    // A third of a turn carries red to blue (colours are row vectors) and keeps grey.
    const std::array<float, 4> red{1, 0, 0, 1};
    std::array<float, 4> out{};
    const std::array<Row4, 4> m{p->m0, p->m1, p->m2, p->m3};
    for (size_t j = 0; j < 4; ++j)
        for (size_t k = 0; k < 4; ++k)
            out[j] += red[k] * m[k][j];
    expect_near(out, {0, 0, 1, 1}, "red turned", 1e-4f);
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(m[0][j] + m[1][j] + m[2][j], 1.0f, 1e-5f);
    }
}

TEST(ChromaKey, KeyColourAndSettings) {
    set_render_clock(0);
    const AutoKey border{1, 0, 1, 0.3f, 1};
    const auto cb = [](float r, float g, float b) {
        return -0.100644f * r - 0.338572f * g + 0.439216f * b + 0.501961f;
    };
    const auto cr = [](float r, float g, float b) {
        return 0.439216f * r - 0.398942f * g - 0.040274f * b + 0.501961f;
    };
    struct Row {
        std::string name;
        std::vector<std::pair<std::string, Value>> props;
        const AutoKey* border;
        Row4 b;
        Row4 c;
        float gamma;
    };
    const std::vector<Row> rows{
        {"defaults key green",
         {},
         nullptr,
         {cb(0, 1, 0), cr(0, 1, 0), 0.4f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        {"blue",
         {{"key", Value(PropertyEnum{"blue"})}},
         nullptr,
         {cb(0, 0.6f, 1), cr(0, 0.6f, 1), 0.4f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        // Only an enum value chooses the key.
        {"blue as text",
         {{"key", Value(PropertyText{"blue"})}},
         nullptr,
         {cb(0, 1, 0), cr(0, 1, 0), 0.4f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        {"custom",
         {{"key", Value(PropertyEnum{"custom"})}, {"key_color", Value(Rgba{1, 0, 0, 1})}},
         nullptr,
         {cb(1, 0, 0), cr(1, 0, 0), 0.4f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        {"custom without a colour",
         {{"key", Value(PropertyEnum{"custom"})}},
         nullptr,
         {cb(0, 1, 0), cr(0, 1, 0), 0.4f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        {"automatic",
         {{"key", Value(PropertyEnum{"auto"})}},
         &border,
         {cb(1, 0, 1), cr(1, 0, 1), 0.3f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        {"automatic with its own similarity",
         {{"key", Value(PropertyEnum{"auto"})}, {"similarity", Value(0.6)}},
         &border,
         {cb(1, 0, 1), cr(1, 0, 1), 0.6f, 0.08f},
         {0.1f, 1, 1, 0},
         1},
        // Smoothness and spill divide in the pass: never 0.
        {"no smoothness, no spill",
         {{"smoothness", Value(0.0)}, {"spill", Value(-1.0)}},
         nullptr,
         {cb(0, 1, 0), cr(0, 1, 0), 0.4f, 0.0001f},
         {0.0001f, 1, 1, 0},
         1},
        {"contrast, brightness, gamma, opacity",
         {{"contrast", Value(1.0)},
          {"brightness", Value(-0.2)},
          {"gamma", Value(-1.0)},
          {"opacity", Value(0.5)}},
         nullptr,
         {cb(0, 1, 0), cr(0, 1, 0), 0.4f, 0.08f},
         {0.1f, 0.5f, 2, -0.2f},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto p = shader_filter_params(filter_of("tandra.filter.chroma_key", row.props), 2, 2,
                                            2, row.border);
        ASSERT_TRUE(p);
        expect_near(p->a, {0, 2, 0.5f, 0.5f}, "a");
        expect_near(p->b, row.b, "b");
        expect_near(p->c, row.c, "c");
        expect_near(p->d, {row.gamma, 0, 0, 0}, "d");
        expect_matrix(*p, identity);
    }
}

TEST(ChromaKey, AnAutomaticKeyWithoutABorderKeyDrawsNoPass) {
    const Filter f = filter_of("tandra.filter.chroma_key", {{"key", Value(PropertyEnum{"auto"})}});
    EXPECT_FALSE(shader_filter_params(f, 4, 4, 0, nullptr));
}

TEST(ColourGrade, ChannelSetsTintsAndAdjustment) {
    set_render_clock(0);
    struct Row {
        std::string name;
        std::vector<std::pair<std::string, Value>> props;
        Row4 b, c, d;
        std::array<Row4, 4> m;
    };
    const std::array<Row4, 4> resting{{{1, 1, 1, 2}, {1, 1, 1, 0}, {1, 1, 1, 1.5f}, {0, 1, 1, 1}}};
    const std::vector<Row> rows{
        {"nothing set", {}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 0}, resting},
        {"gamma down doubles the exponent",
         {{"gamma", Value(-1.0)}},
         {1, 1, 1, 2},
         {2, 2, 1, 1},
         {1, 0, 0, 0},
         resting},
        {"gamma up halves it",
         {{"gamma_g", Value(1.0)}},
         {1, 1, 1, 1},
         {0.5f, 1, 1, 1},
         {1, 0, 0, 0},
         resting},
        {"lift, gain and offset per channel",
         {{"lift", Value(0.5)},
          {"lift_r", Value(0.5)},
          {"gain", Value(2.0)},
          {"gain_b", Value(0.25)},
          {"offset", Value(0.1)},
          {"offset_g", Value(0.2)}},
         {0.25f, 0.5f, 0.5f, 1},
         {1, 1, 2, 2},
         {0.5f, 0.1f, 0.3f, 0.1f},
         resting},
        {"tints, detection, mode and adjustment",
         {{"tint_shadow_r", Value(0.5)},
          {"tint_highlight_b", Value(0.25)},
          {"tint_detection", Value(PropertyEnum{"hsl"})},
          {"tint_mode", Value(PropertyText{"log10"})},
          {"tint_exponent", Value(3.0)},
          {"hue", Value(90.0)},
          {"saturation", Value(0.5)},
          {"lightness", Value(2.0)},
          {"contrast", Value(1.5)}},
         {1, 1, 1, 1},
         {1, 1, 1, 1},
         {1, 0, 0, 0},
         {{{0.5f, 1, 1, 1}, {1, 1, 1, 4}, {1, 1, 0.25f, 3}, {0.25f, 0.5f, 2, 1.5f}}}},
        {"hsv and exp",
         {{"tint_detection", Value(PropertyText{"hsv"})},
          {"tint_mode", Value(PropertyEnum{"exp"})}},
         {1, 1, 1, 1},
         {1, 1, 1, 1},
         {1, 0, 0, 0},
         {{{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1.5f}, {0, 1, 1, 1}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto p =
            shader_filter_params(filter_of("tandra.filter.color_grade", row.props), 4, 8, 0);
        ASSERT_TRUE(p);
        expect_near(p->a, {11, 0, 0.25f, 0.125f}, "a");
        expect_near(p->b, row.b, "b");
        expect_near(p->c, row.c, "c");
        expect_near(p->d, row.d, "d");
        expect_matrix(*p, row.m);
    }
}

TEST(ColourMatrix, ProductsTakeRowsOfTheRightByTheLeftsEntries) {
    const ColorMatrix x{{{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const ColorMatrix y{{{1, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 2}}};
    const ColorMatrix want{{{7, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 2}}};
    EXPECT_EQ(multiply_color_matrix(x, y), want);
}

}  // namespace
}  // namespace tandra::render
