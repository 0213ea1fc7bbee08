#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/write.h"
#include "render/generated/chat_overlay/values/colour_texts.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::chat_overlay {
namespace {

TEST(UnitToByte, HoldsToTheUnitRangeAndRoundsHalvesAway) {
    EXPECT_EQ(unit_to_byte(-0.3f), 0);
    EXPECT_EQ(unit_to_byte(1.2f), 255);
    EXPECT_EQ(unit_to_byte(0.5f), 128);  // 127.5 rounds away from zero
    EXPECT_EQ(unit_to_byte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(rgba_to_rgba8(Rgba{1.2f, 0.5f, -0.3f, 1.0f}), (Rgba8{255, 128, 0, 255}));
}

TEST(SrgbCurves, FollowTheirBranchesWithoutClamping) {
    EXPECT_FLOAT_EQ(srgb_to_linear(0.04045f), 0.04045f / 12.92f);
    EXPECT_FLOAT_EQ(linear_to_srgb(-0.2f), 0.0f);
    EXPECT_NEAR(linear_to_srgb(2.0f), 1.353f, 0.001f);
    EXPECT_FLOAT_EQ(linear_to_srgb_scaled(1.0f, 2.0f), linear_to_srgb(0.5f));
}

TEST(ColorToJson, WritesNullForComponentsThatAreNotFinite) {
    Rgba c{1.5f, std::numeric_limits<float>::infinity(), 0.25f,
           std::numeric_limits<float>::quiet_NaN()};
    EXPECT_EQ(json::to_compact_text(color_to_json(c)), R"({"a":null,"b":0.25,"g":null,"r":1.5})");
}

TEST(PropertyColorRgba8, ReadsOnlyColourValues) {
    PropertyBag bag;
    bag.values.emplace("tint", Value(Rgba{0.0f, 0.5f, 1.0f, 1.0f}));
    bag.values.emplace("size", Value(std::pair<double, double>{1, 2}));
    EXPECT_EQ(property_color_rgba8(bag, "tint"), (Rgba8{0, 128, 255, 255}));
    EXPECT_EQ(property_color_rgba8(bag, "size"), std::nullopt);
    EXPECT_EQ(property_color_rgba8(bag, "Tint"), std::nullopt);
}

TEST(ParseHexColor, TakesSixDigitsAfterAnyNumberOfHashes) {
    EXPECT_EQ(parse_hex_color(" ##a0B0c0 "), (Rgba8{160, 176, 192, 255}));
    EXPECT_EQ(parse_hex_color("#abc"), std::nullopt);
    EXPECT_EQ(parse_hex_color("#a0b0c0ff"), std::nullopt);
    EXPECT_EQ(parse_hex_color("#a0b0cg"), std::nullopt);
}

TEST(EnsureContrast, MovesTowardsTheReadableEndEighteenPercentAtATime) {
    struct Case {
        Rgba8 colour, background, expected;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {115, 115, 115, 255}},
        {{212, 175, 55, 255}, {20, 20, 24, 255}, {212, 175, 55, 255}},
        {{212, 175, 55, 255}, {255, 255, 255, 255}, {117, 97, 30, 255}},
        {{145, 70, 255, 255}, {20, 20, 24, 255}, {165, 103, 255, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ensure_contrast(c.colour, c.background), c.expected);
    }
    EXPECT_NEAR(relative_luminance({128, 128, 128, 255}), 0.216, 0.001);
    EXPECT_DOUBLE_EQ(contrast_ratio({0, 0, 0, 255}, {255, 255, 255, 0}), 21.0);
}

}  // namespace
}  // namespace tandra::chat_overlay

namespace tandra::chat_overlay {
namespace {

TEST(PropertyValueToTaggedJson, KindAndValueWithNullForNonFinite) {
    struct Case {
        Value value;
        const char* json;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {Value(nan), R"({"t":"float","v":null})"},
        {Value(int64_t{-1}), R"({"t":"int","v":-1})"},
        {Value(true), R"({"t":"bool","v":true})"},
        {Value(std::pair<double, double>{1.5, HUGE_VAL}), R"({"t":"vec2","v":[1.5,null]})"},
        {Value(PropertyNodeRef{}), R"({"t":"node_ref","v":null})"},
        {Value(PropertyPath{"/a b"}), R"({"t":"path","v":"/a b"})"},
        {Value(Rgba{1, 0.5f, 0, 1}), R"({"t":"color","v":{"a":1.0,"b":0.0,"g":0.5,"r":1.0}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::to_compact_text(property_value_to_tagged_json(c.value)), c.json);
    }
}

}  // namespace
}  // namespace tandra::chat_overlay
