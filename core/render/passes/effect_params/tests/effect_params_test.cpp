#include "render/passes/effect_params/effect_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

bool blur_or_key_has_pass(std::string_view type_id) {
    return type_id == "tandra.filter.chroma_key" || type_id == "tandra.filter.blur";
}

Filter keyed(std::string type_id, Value key, bool enabled = true) {
    Filter filter;
    filter.type_id = std::move(type_id);
    filter.enabled = enabled;
    filter.props.values.emplace("key", std::move(key));
    return filter;
}

Filter unkeyed(std::string type_id) {
    Filter filter;
    filter.type_id = std::move(type_id);
    return filter;
}

TEST(AutoKeyFilter, OnlyAnEnabledPassFilterWithTheWordAutoCounts) {
    const Value word = PropertyEnum{"auto"};
    struct Case {
        const char* name;
        std::vector<Filter> filters;
        bool wanted;
    };
    const std::vector<Case> cases = {
        {"no filters", {}, false},
        {"enabled, with a pass, word auto", {keyed("tandra.filter.chroma_key", word)}, true},
        {"disabled", {keyed("tandra.filter.chroma_key", word, false)}, false},
        {"kind without a pass", {keyed("tandra.filter.neon", word)}, false},
        {"plain text auto", {keyed("tandra.filter.chroma_key", PropertyText{"auto"})}, false},
        {"another case", {keyed("tandra.filter.chroma_key", PropertyEnum{"Auto"})}, false},
        {"another word", {keyed("tandra.filter.chroma_key", PropertyEnum{"green"})}, false},
        {"no key", {unkeyed("tandra.filter.blur")}, false},
        {"a later filter decides",
         {keyed("tandra.filter.neon", word), keyed("tandra.filter.blur", PropertyText{"auto"}),
          keyed("tandra.filter.blur", word)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(has_auto_key_filter(c.filters, blur_or_key_has_pass), c.wanted);
    }
}

TEST(ColourWord, ChannelsClampRoundAndPackRedLowest) {
    struct Case {
        Rgba color;
        uint32_t word;
    };
    const Case cases[] = {
        // 127.5 rounds up to 128; NaN gives 0; above 1 gives 255; below 0 gives 0.
        {{1.5f, 0.5f, -0.2f, nan_f}, 0x000080FFu},
        {{0, 0, 0, 1}, 0xFF000000u},
        {{1, 0, 0, 0}, 0x000000FFu},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC996633u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(color_to_rgba8(c.color), c.word);
    }
}

TEST(RoleColours, EachRoleReadOnItsOwn) {
    PropertyBag props;
    props.values.emplace("host_color", Rgba{1, 0, 0, 1});
    props.values.emplace("mod_color", PropertyText{"#00ff00"});  // not a colour value
    props.values.emplace("sub_color", Rgba{0, 0, 1, 0.5f});
    const auto roles = role_colors_rgba8(props);
    EXPECT_EQ(roles[0], (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(roles[1], std::nullopt);
    EXPECT_EQ(roles[2], std::nullopt);  // missing
    EXPECT_EQ(roles[3], (std::array<uint8_t, 4>{0, 0, 255, 128}));
}

TEST(ColourMatrix, RowsGiveTheOutputChannels) {
    const ColourMatrix3 swap_and_scale = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}};
    EXPECT_EQ(color_matrix_apply(swap_and_scale, {0.25f, 0.5f, 0.125f}),
              (std::array<float, 3>{0.5f, 0.25f, 0.25f}));
    const ColourMatrix3 grey = {{{0.5f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}, {0, 0, 0}}};
    EXPECT_EQ(color_matrix_apply(grey, {1, 1, 1}), (std::array<float, 3>{1, 1, 0}));
}

TEST(BlendRgb, ModesChannelByChannelMixedByTheAmount) {
    const std::array<float, 3> source = {0.5f, 1.0f, 0.0f};
    const std::array<float, 3> backdrop = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(blend_rgb(1, source, "multiply", backdrop), (std::array<float, 3>{0.25f, 0.5f, 0}));
    EXPECT_EQ(blend_rgb(0, source, "multiply", backdrop), source);
    EXPECT_EQ(blend_rgb(1, source, "normal", backdrop), source);
    EXPECT_EQ(blend_rgb(1, source, "Multiply", backdrop), source);  // names compare exactly
    EXPECT_EQ(blend_rgb(1, source, "overlay", backdrop), (std::array<float, 3>{0.5f, 1.0f, 0}));
}

TEST(NormalisedSrgb, TheBrightestChannelBecomesOne) {
    const auto out = normalized_linear_to_srgb({0.5f, 0.25f, 0.0f}, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[1], 0.73536f, 1e-4);
    EXPECT_EQ(out[2], 0.0f);
}

TEST(QuadCorners, MappedThroughTheTransformInOrder) {
    const Quad unit = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const AffineMap scale_and_move{{2, 0}, {0, 3}, {10, 20}};
    EXPECT_EQ(transform_quad(unit, scale_and_move),
              (Quad{{{10, 20}, {12, 20}, {12, 23}, {10, 23}}}));
    const AffineMap quarter_turn{{0, 1}, {-1, 0}, {0, 0}};
    EXPECT_EQ(transform_quad(unit, quarter_turn), (Quad{{{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}}));
}

TEST(SamplePositions, CentresInSixteenDotSixteenHalfAPixelBack) {
    EXPECT_EQ(sample_positions({0, 1, 2}, 1, 0, 65536), (std::array<int32_t, 3>{0, 65536, 131072}));
    // Half scale: pixel 0's centre is source 0.25, less half a pixel.
    EXPECT_EQ(sample_positions({0, 0, 0}, 0.5, 0, 65536)[0], 16384 - 32768);
    // Saturating, NaN 0, then the subtraction wraps.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(sample_positions({0, 0, 0}, nan, 0, 65536)[0], -32768);
    EXPECT_EQ(sample_positions({0, 0, 0}, 1e300, 0, 65536)[0], INT32_MAX - 32768);
    EXPECT_EQ(sample_positions({0, 0, 0}, -1e300, 0, 65536)[0],
              static_cast<int32_t>(static_cast<uint32_t>(INT32_MIN) - 32768u));
}

TEST(CropEdges, FourPackedValuesOverTenThousand) {
    const uint64_t packed =
        uint64_t{4500} | uint64_t{65535} << 16 | uint64_t{0} << 32 | uint64_t{10000} << 48;
    const auto edges = crop_from_ten_thousandths(packed);
    EXPECT_DOUBLE_EQ(edges[0], 0.45);
    EXPECT_DOUBLE_EQ(edges[1], 6.5535);
    EXPECT_EQ(edges[2], 0.0);
    EXPECT_EQ(edges[3], 1.0);
}

}  // namespace
}  // namespace tandra::render
