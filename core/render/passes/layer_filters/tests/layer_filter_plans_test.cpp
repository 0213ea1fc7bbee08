#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/passes/layer_filters/ambient_params.h"
#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/layer_filter_caches.h"
#include "render/passes/layer_filters/shape_filter_settings.h"

namespace tandra::render {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [key, value] : values) {
        bag.values.emplace(key, std::move(value));
    }
    return bag;
}

Value text(std::string t) {
    return Value(PropertyText{std::move(t)});
}
Value choice(std::string t) {
    return Value(PropertyEnum{std::move(t)});
}

TEST(FilterHandling, TypeIdsAndPlacementPickTheHandling) {
    struct Row {
        std::string type_id;
        PropertyBag props;
        FilterHandling want;
    };
    const std::vector<Row> rows = {
        {"tandra.filter.neon", {}, FilterHandling::neon},
        {"tandra.filter.outline", {}, FilterHandling::outline},
        {"tandra.filter.glow", bag_of({{"placement", text("inner")}}), FilterHandling::inner_halo},
        {"tandra.filter.shadow", bag_of({{"placement", choice("inner")}}),
         FilterHandling::inner_halo},
        {"tandra.filter.glow", bag_of({{"placement", text("outer")}}), FilterHandling::outer_halo},
        {"tandra.filter.glow", bag_of({{"placement", Value(true)}}), FilterHandling::outer_halo},
        {"tandra.filter.shadow", {}, FilterHandling::outer_halo},
        // Only glows and shadows have a placement.
        {"tandra.filter.outline", bag_of({{"placement", text("inner")}}), FilterHandling::outline},
        {"tandra.filter.blur", {}, FilterHandling::blur},
        {"tandra.filter.mask", {}, FilterHandling::mask},
        {"tandra.filter.shader", {}, FilterHandling::shader_effect},
        {"tandra.filter.freeze", {}, FilterHandling::freeze},
        {"tandra.filter.ambient", {}, FilterHandling::ambient},
        {"tandra.filter.bg_removal", {}, FilterHandling::background_removal},
        // Whole byte strings: neither case nor a prefix matches.
        {"tandra.filter.Neon", {}, FilterHandling::plain},
        {"tandra.filter.glow2", {}, FilterHandling::plain},
        {"tandra.filter.chroma_key", {}, FilterHandling::plain},
        {"", {}, FilterHandling::plain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type_id);
        EXPECT_EQ(filter_handling(row.type_id, row.props), row.want);
    }
}

TEST(FilterHandling, InnerRectTakesZeroSidesAsOne) {
    EXPECT_EQ(inner_rect(10, 100, 50), (InnerRect{0.1f, 0.2f, 0.9f, 0.8f}));
    EXPECT_EQ(inner_rect(0, 0, 0), (InnerRect{0, 0, 1, 1}));
    EXPECT_EQ(inner_rect(std::numeric_limits<float>::quiet_NaN(), 10, 10), (InnerRect{0, 0, 1, 1}));
}

TEST(FilterHandling, ScrollLimitsReplaceOnlyTheirSide) {
    struct Row {
        PropertyBag props;
        ScrollSize want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Row> rows = {
        {{}, {1920, 1080}},
        {bag_of({{"limit_cx", Value(true)}, {"cx", Value(int64_t{300})}}), {300, 1080}},
        {bag_of({{"limit_cx", Value(false)}, {"cx", Value(int64_t{300})}}), {1920, 1080}},
        {bag_of({{"limit_cy", Value(true)}}), {1920, 100}},
        {bag_of({{"limit_cy", Value(true)}, {"cy", Value(299.5)}}), {1920, 300}},
        {bag_of({{"limit_cx", Value(true)}, {"cx", Value(int64_t{0})}}), {1, 1080}},
        {bag_of({{"limit_cx", Value(true)}, {"cx", Value(int64_t{1} << 40)}}), {8192, 1080}},
        {bag_of({{"limit_cx", Value(true)}, {"cx", Value(inf)}}), {100, 1080}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scroll_output_size(rows[i].props, 1920, 1080), rows[i].want);
    }
}

TEST(ShapeFilterSettings, ReachesAreClampedToWhatOnePassMaySearch) {
    struct Row {
        float width;
        float softness;
        int want;
    };
    for (Row row : {Row{96, 24, 110}, Row{4, 0, 6}, Row{0.025f, 0, 3}, Row{0, 0, 2},
                    Row{1e9f, 24, 126}, Row{std::numeric_limits<float>::infinity(), 0, 126}}) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(outline_reach(row.width, row.softness), row.want);
    }
    EXPECT_EQ(neon_reach(12, 3), 8);
    EXPECT_EQ(neon_reach(1, 12), 9);
    EXPECT_EQ(neon_reach(96, 12), 50);
    // Even a reach past the cap asked of the block directly is cut.
    EXPECT_EQ(distance_params(0, 100000, 0, 8, 8).across.b[1], 126);
    EXPECT_EQ(distance_params(1, -5, 0, 8, 8).down.b[1], 2);
}

TEST(ShapeFilterSettings, OutlineDrawsFromAWidthOfFiveHundredths) {
    OutlineSettings thin = read_outline_settings(bag_of({{"width", Value(0.04)}}));
    EXPECT_FALSE(outline_draws(thin));
    OutlineSettings both =
        read_outline_settings(bag_of({{"width", Value(0.05)}, {"mode", text("both")}}));
    EXPECT_TRUE(outline_draws(both));
    auto widths = outline_widths(both);
    EXPECT_FLOAT_EQ(widths[0], 0.025f);
    EXPECT_FLOAT_EQ(widths[1], 0.025f);
    OutlineSettings clear = read_outline_settings(bag_of({{"color", Value(Rgba{1, 0, 0, 0})}}));
    EXPECT_FALSE(outline_draws(clear));
    OutlineSettings wide = read_outline_settings(
        bag_of({{"width", Value(500.0)}, {"softness", Value(-3.0)}, {"mode", text("inner")}}));
    EXPECT_EQ(wide.width, 96);
    EXPECT_EQ(wide.softness, 0);
    EXPECT_EQ(outline_widths(wide), (std::array<float, 2>{0, 96}));
}

TEST(ShapeFilterSettings, HaloSettingsOfGlowsAndShadows) {
    HaloSettings glow = read_halo_settings("tandra.filter.glow", {});
    EXPECT_EQ(glow.offset, (std::array<float, 2>{0, 0}));
    EXPECT_FLOAT_EQ(glow.alpha, 0.8f);
    EXPECT_FLOAT_EQ(glow.radius, 16);
    // Without a colour a glow is a warm white light and a shadow black.
    EXPECT_EQ(glow.colour, (std::array<float, 3>{1.0f, 0.92f, 0.7f}));
    HaloSettings shadow = read_halo_settings("tandra.filter.shadow", {});
    EXPECT_EQ(shadow.colour, (std::array<float, 3>{0, 0, 0}));
    EXPECT_NEAR(shadow.offset[0], 10 * std::cos(0.785398), 1e-4);
    EXPECT_NEAR(shadow.offset[1], 10 * std::sin(0.785398), 1e-4);
    EXPECT_FLOAT_EQ(shadow.alpha, 0.6f);
    EXPECT_FLOAT_EQ(shadow.radius, 12);
    // A lifted shadow falls further, lighter and softer; the radius stays at most 400.
    HaloSettings lifted = read_halo_settings(
        "tandra.filter.shadow",
        bag_of({{"angle", Value(0.0)}, {"softness", Value(300.0)}, {"opacity", Value(2.0)}}), 1);
    EXPECT_NEAR(lifted.offset[0], 18 + 2.5 * 10, 1e-4);
    EXPECT_NEAR(lifted.alpha, 1 / 1.6, 1e-6);
    EXPECT_FLOAT_EQ(lifted.radius, 400);
}

TEST(ShapeFilterSettings, NeonBlocks) {
    NeonFilterSettings s = read_neon_filter_settings(bag_of({{"tube", text("outline")},
                                                             {"angle", Value(90.0)},
                                                             {"glow", Value(0.0)},
                                                             {"color_from", choice("gradient")},
                                                             {"idle_flicker", text("rare")}}));
    EXPECT_TRUE(s.outline_tube);
    EXPECT_EQ(s.colour_from, 2);
    EXPECT_EQ(s.idle_flicker, 1);
    EXPECT_FALSE(neon_glows(s));
    FilterParams shape = neon_shape_params(s, 0, 10, 20);
    EXPECT_EQ(shape.a, (std::array<float, 4>{40, 0, 0.1f, 0.05f}));
    EXPECT_EQ(shape.b, (std::array<float, 4>{1, 12, 0.7f, 2}));
    EXPECT_EQ(shape.d, (std::array<float, 4>{1, 3, 0, 0}));
    EXPECT_EQ(shape.m0, (std::array<float, 4>{0.239f, 0.906f, 1.0f, 1}));
    EXPECT_NEAR(shape.m1[0], 0, 1e-6);
    EXPECT_NEAR(shape.m1[1], 1, 1e-6);
    EXPECT_EQ(shape.m2, (std::array<float, 4>{0, 0, 1, 0}));
    // Glow 0: the lit pass gets no strength.
    FilterParams lit = neon_lit_params(3, s, false, 10, 20);
    EXPECT_EQ(lit.b, (std::array<float, 4>{1, 0, 0, 0}));
    NeonFilterSettings glowing = read_neon_filter_settings({});
    FilterParams lit2 = neon_lit_params(-1, glowing, true, 10, 20);
    EXPECT_EQ(lit2.b, (std::array<float, 4>{0, 0.8f, 0, 0}));
    EXPECT_EQ(lit2.a[1], 1);
}

TEST(ShapeFilterSettings, MaskBlocksFitOrStretchTheMask) {
    struct Row {
        std::string name;
        PropertyBag props;
        uint32_t mask_width, mask_height;
        std::array<float, 4> b, c;
        float kind;
    };
    const std::vector<Row> rows = {
        {"stretched",
         bag_of({{"stretch", Value(true)}, {"kind", text("add")}}),
         50,
         50,
         {1, 1, 0, 0},
         {1, 1, 1, 1},
         3},
        // A square mask on a 200 x 100 picture: shown 100 x 100 in the middle.
        {"fitted, wide picture",
         bag_of({{"opacity", Value(0.5)}}),
         50,
         50,
         {2, 1, -0.5f, 0},
         {1, 1, 1, 0.5f},
         1},
        // A 400 x 100 mask: shown 200 x 50 across the middle.
        {"fitted, wider mask",
         bag_of({{"kind", choice("alpha")}, {"color", Value(Rgba{1, 0, 0, 1})}}),
         400,
         100,
         {1, 2, 0, -0.5f},
         {1, 0, 0, 1},
         0},
        {"no mask size",
         bag_of({{"kind", text("subtract")}}),
         0,
         0,
         {2, 1, -0.5f, 0},
         {1, 1, 1, 1},
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilterParams p = image_mask_params(row.props, 200, 100, row.mask_width, row.mask_height, 1);
        EXPECT_EQ(p.a[0], 7);
        EXPECT_EQ(p.b, row.b);
        EXPECT_EQ(p.c, row.c);
        EXPECT_EQ(p.d[1], row.kind);
    }
}

TEST(ShapeFilterSettings, BlurFilterSettings) {
    DirectionalBlurSettings plain = read_blur_filter_settings({});
    EXPECT_EQ(plain.kind, DirectionalBlurKind::plain);
    EXPECT_EQ(plain.radius, 12);
    EXPECT_EQ(plain.region_mode, 2);
    EXPECT_TRUE(blur_filter_draws(plain));
    DirectionalBlurSettings line = read_blur_filter_settings(bag_of({{"direction", text("line")},
                                                                     {"angle", Value(90.0)},
                                                                     {"radius", Value(5000.0)},
                                                                     {"kind", choice("box")},
                                                                     {"edges", text("fade")}}));
    EXPECT_EQ(line.kind, DirectionalBlurKind::line);
    EXPECT_NEAR(line.angle, 1.5707963, 1e-6);
    EXPECT_EQ(line.radius, 1000);
    EXPECT_EQ(line.box, 1);
    EXPECT_EQ(line.fading_edges, 1);
    DirectionalBlurSettings spin = read_blur_filter_settings(
        bag_of({{"direction", text("spin")}, {"spin", Value(400.0)}, {"radius", Value(0.0)}}));
    EXPECT_NEAR(spin.angle, 3.14159265, 1e-6);
    EXPECT_TRUE(blur_filter_draws(spin));  // a spin needs an angle, not a radius
    DirectionalBlurSettings still =
        read_blur_filter_settings(bag_of({{"direction", text("spin")}, {"spin", Value(0.0)}}));
    EXPECT_FALSE(blur_filter_draws(still));
    EXPECT_FALSE(blur_filter_draws(read_blur_filter_settings(bag_of({{"radius", Value(0.4)}}))));
    DirectionalBlurSettings region =
        read_blur_filter_settings(bag_of({{"region", Value(true)},
                                          {"region_left", Value(0.25)},
                                          {"region_right", Value(2.0)},
                                          {"feather", Value(0.9)},
                                          {"feather_shift", Value(-3.0)},
                                          {"invert", Value(true)},
                                          {"center_x", Value(-1.0)}}));
    EXPECT_EQ(region.region, (std::array<float, 4>{0.25f, 0, 0, 1}));
    EXPECT_EQ(region.feather, (std::array<float, 2>{0.5f, -1}));
    EXPECT_EQ(region.region_mode, 1);
    EXPECT_EQ(region.centre, (std::array<float, 2>{0, 0.5f}));
}

TEST(AmbientParams, HalfFloats) {
    struct Row {
        float v;
        uint16_t want;
    };
    for (Row row :
         {Row{1, 0x3C00}, Row{0.5f, 0x3800}, Row{-2, 0xC000}, Row{65504, 0x7BFF}, Row{1e6f, 0x7C00},
          Row{0, 0}, Row{5.9604645e-8f, 0x0001}, Row{6.1035156e-5f, 0x0400},
          Row{1.0009765625f, 0x3C01}, Row{std::numeric_limits<float>::quiet_NaN(), 0x7E00},
          Row{-std::numeric_limits<float>::infinity(), 0xFC00}}) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(ieee_half_float(row.v), row.want);
    }
}

TEST(AmbientParams, TintTableAndSpreadBlock) {
    AmbientNeighbours around;
    for (int i = 0; i < 10; ++i) {
        around.tints.push_back({{1, 0.5f, 0.25f}, 2, {float(i), 0, 1, 2}});
    }
    around.map = {2, 0, 0, 3, 10, 20};
    around.fall_off = 50;
    std::vector<uint8_t> table = ambient_tint_table(around);
    ASSERT_EQ(table.size(), 128u);
    auto texel = [&](int column, int row, int k) {
        size_t at = (row * 8 + column) * 8 + k * 2;
        return uint16_t(table[at] | (table[at + 1] << 8));
    };
    EXPECT_EQ(texel(0, 0, 0), 0x3C00);
    EXPECT_EQ(texel(0, 0, 3), 0x4000);  // strength 2
    EXPECT_EQ(texel(7, 1, 0), ieee_half_float(7));
    EXPECT_EQ(texel(7, 1, 3), 0x4000);
    FilterParams p = ambient_spread_params(bag_of({{"ceiling", Value(1.0)}}), around, 1, 4, 4);
    EXPECT_EQ(p.a[0], 16);
    EXPECT_EQ(p.c, (std::array<float, 4>{1, 0.3f, 8, 50}));
    EXPECT_EQ(p.m0, (std::array<float, 4>{2, 0, 0, 3}));
    EXPECT_EQ(p.m1, (std::array<float, 4>{10, 20, 0, 0}));
    // The effect's "spread" says so; "pick" chooses how a picture's colour is taken.
    EXPECT_TRUE(ambient_by_position(bag_of({{"spread", choice("by_position")}})));
    EXPECT_FALSE(ambient_by_position(bag_of({{"spread", choice("by_position ")}})));
    EXPECT_FALSE(ambient_by_position(bag_of({{"pick", choice("by_position")}})));
}

TEST(AmbientParams, CeilingAndFirstMeeting) {
    EXPECT_FLOAT_EQ(ambient_ceiling_linear(1), 1);
    EXPECT_FLOAT_EQ(ambient_ceiling_linear(0.04f), 0.04f / 12.92f);
    FilterParams first = ambient_params(bag_of({{"ceiling", Value(0.5)}}), nullptr, 0, 4, 4);
    EXPECT_EQ(first.a[0], 14);
    EXPECT_EQ(first.b, (std::array<float, 4>{1, 1, 1, 0}));
    const float lin = ambient_ceiling_linear(0.5f);
    EXPECT_EQ(first.c, (std::array<float, 4>{lin, lin * 0.3f, 0, 0}));
    AmbientState state{{0.5f, 1.2f, 0.9f}, 0.5f, 0};
    FilterParams later = ambient_params(bag_of({{"strength", Value(0.6)}}), &state, 1, 4, 4);
    EXPECT_EQ(later.b, (std::array<float, 4>{0.5f, 1.2f, 0.9f, 0.3f}));
}

Uuid id_of(uint8_t n) {
    Uuid u;
    u.bytes[15] = n;
    return u;
}

TEST(LayerFilterCaches, AFreezeFrameUnusedForSixtyFramesGoesAtTheSixtyFirst) {
    LayerFilterCaches caches;
    caches.freeze[id_of(1)] = {{}, 0};
    const std::vector<Uuid> live = {id_of(1)};
    for (int frame = 0; frame < 61; ++frame) {
        end_layer_filter_frame(caches, live);
    }
    EXPECT_EQ(caches.frame, 61u);
    EXPECT_TRUE(caches.freeze.contains(id_of(1)));  // idle for 60 frames at frame 60
    end_layer_filter_frame(caches, live);
    EXPECT_FALSE(caches.freeze.contains(id_of(1)));
}

TEST(LayerFilterCaches, SweepDropsGoneAndIdleEntries) {
    LayerFilterCaches caches;
    caches.frame = 100;
    caches.freeze[id_of(1)] = {{}, 100};  // in use
    caches.freeze[id_of(2)] = {{}, 100};  // its filter is gone
    caches.freeze[id_of(3)] = {{}, 40};   // idle 60 frames: kept
    caches.freeze[id_of(4)] = {{}, 39};   // idle 61 frames: dropped
    caches.ambient[id_of(1)] = {{1, 1, 1}, 1, 10};
    caches.ambient[id_of(5)] = {{1, 1, 1}, 1, 100};
    caches.effect_clocks[id_of(3)] = {0, 100};
    caches.effect_clocks[id_of(6)] = {0, 100};  // its filter is gone
    caches.images["kept.png"] = {{}, 99};
    caches.images["old.png"] = {{}, 20};
    const std::vector<Uuid> live = {id_of(4), id_of(3), id_of(1), id_of(5)};
    sweep_layer_filter_caches(caches, live);
    std::vector<Uuid> freeze;
    for (const auto& [id, kept] : caches.freeze) {
        freeze.push_back(id);
    }
    EXPECT_EQ(freeze, (std::vector<Uuid>{id_of(1), id_of(3)}));
    EXPECT_FALSE(caches.ambient.contains(id_of(1)));
    EXPECT_TRUE(caches.ambient.contains(id_of(5)));
    EXPECT_TRUE(caches.effect_clocks.contains(id_of(3)));
    EXPECT_FALSE(caches.effect_clocks.contains(id_of(6)));
    EXPECT_TRUE(caches.images.contains("kept.png"));
    EXPECT_FALSE(caches.images.contains("old.png"));
}

}  // namespace
}  // namespace tandra::render
