#include "render/common/value_texts/value_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {
namespace {

TEST(ValueTexts, FloatsInTheirShortestForm) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.5, "2.5"},
        {12, "12.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.5e17, "1.5e17"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-5, "1e-5"},
        {-2.5e-7, "-2.5e-7"},
        {123.456, "123.456"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(float_debug_text(c.value), c.text);
    }
    // A 32-bit value prints its own shortest form, not its 64-bit widening.
    EXPECT_EQ(float_debug_text(0.72f), "0.72");
    EXPECT_EQ(float_debug_text(1e16f), "1e16");
}

TEST(ValueTexts, TypedValues) {
    const Uuid node = *parse_uuid("AAAAAAAA-bbbb-cccc-dddd-eeeeeeeeeeee");
    struct Case {
        Value value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {true, "Bool(true)"},
        {int64_t{-5}, "Int(-5)"},
        {2.0, "Float(2.0)"},
        {std::pair<double, double>{1920, 1080}, "Vec2([1920.0, 1080.0])"},
        {std::array<double, 4>{0, 0.5, 1, 2}, "Rect([0.0, 0.5, 1.0, 2.0])"},
        {Rgba{1, 0.5f, 0, 1}, "Color(Rgba { r: 1.0, g: 0.5, b: 0.0, a: 1.0 })"},
        {PropertyEnum{"fit"}, "Enum(\"fit\")"},
        {PropertyText{"a"}, "Text(\"a\")"},
        {PropertyPath{"a"}, "Path(\"a\")"},
        {PropertyUrl{"a"}, "Url(\"a\")"},
        {PropertyText{"say \"hi\"\\\n\t\x01"}, R"(Text("say \"hi\"\\\n\t\u{1}"))"},
        {PropertyNodeRef{}, "NodeRef(None)"},
        {PropertyNodeRef{node}, "NodeRef(Some(aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee))"},
        {PropertyOpaque{json::Value(json::Array{json::Value(1), json::Value("x")})},
         "Opaque([1,\"x\"])"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(debug_text(c.value), c.text);
    }
}

TEST(ValueTexts, TheLookRecords) {
    EXPECT_EQ(debug_text(LedSettings{}),
              "LedText { spacing: None, dot: 0.72, ghost: 0.06, glow: 0.45, glow_size: 2.5, "
              "color: None, lettering: Smooth }");
    LedSettings sign;
    sign.spacing = 6;
    sign.color = Rgba{1, 0, 0, 1};
    sign.lettering = LedLettering::sign_7x9;
    EXPECT_EQ(debug_text(sign),
              "LedText { spacing: Some(6.0), dot: 0.72, ghost: 0.06, glow: 0.45, glow_size: 2.5, "
              "color: Some(Rgba { r: 1.0, g: 0.0, b: 0.0, a: 1.0 }), lettering: Sign7x9 }");

    GradientFill conic;
    conic.kind = GradientKind::conic;
    conic.angle = 90;
    conic.colours = {0xFF0000FFu, 0xFFFF0000u};  // red and blue, red in the lowest byte
    EXPECT_EQ(debug_text(conic),
              "Fill { kind: Conic, angle: 90.0, colors: [[255, 0, 0, 255], [0, 0, 255, 255]], "
              "midpoints: [], linear_light: false }");
    conic.kind = GradientKind::radial;
    conic.midpoints = {0.25f};
    conic.linear_light = true;
    EXPECT_EQ(debug_text(conic),
              "Fill { kind: Radial, angle: 90.0, colors: [[255, 0, 0, 255], [0, 0, 255, 255]], "
              "midpoints: [0.25], linear_light: true }");

    EXPECT_EQ(debug_text(chat_overlay::TextOutline{2, {0, 0, 0, 255}}),
              "TextOutline { width: 2.0, color: [0, 0, 0, 255] }");
}

TEST(ValueTexts, NeonSignSizes) {
    const auto sizes = neon_sign_sizes(400, 100, 8);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(debug_text(*sizes),
              "Sizes { pad: 8, out: (416, 116), half: (208, 58), quarter: (104, 29) }");
    // Halves round up and never reach 0.
    EXPECT_EQ(neon_sign_sizes(1, 0, 0), (NeonSignSizes{0, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(neon_sign_sizes(5, 3, 0), (NeonSignSizes{0, 5, 3, 3, 2, 2, 1}));
    // A padded side past 32 bits is refused, not wrapped.
    EXPECT_EQ(neon_sign_sizes(UINT32_MAX, 10, 1), std::nullopt);
    EXPECT_EQ(neon_sign_sizes(10, 10, 0x80000000u), std::nullopt);
}

TEST(ValueTexts, DifferentRecordsPrintDifferently) {
    EXPECT_NE(debug_text(Value{PropertyText{"a"}}), debug_text(Value{PropertyPath{"a"}}));
    EXPECT_NE(debug_text(Value{1.0}), debug_text(Value{int64_t{1}}));
    LedSettings a;
    LedSettings b;
    b.glow = 0.4500001;
    EXPECT_NE(debug_text(a), debug_text(b));
}

}  // namespace
}  // namespace tandra::render
