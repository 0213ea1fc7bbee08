#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_phase/source_style.h"

namespace tandra::render {
namespace {

PhaseSource source_of(std::string type_id) {
    PhaseSource s;
    s.id = Uuid{{1}};
    s.type_id = std::move(type_id);
    return s;
}

TEST(InputKind, ByExactTypeId) {
    struct Case {
        const char* type_id;
        bool live;
        InputKind kind;
    };
    const std::vector<Case> cases{
        {"tandra.text", false, InputKind::text},
        {"tandra.timer", false, InputKind::text},
        {"tandra.color", false, InputKind::colour},
        {"tandra.image", false, InputKind::picture},
        {"tandra.aurora", false, InputKind::generated},
        {"tandra.visualizer", false, InputKind::generated},
        {"tandra.input_overlay", false, InputKind::input_overlay},
        {"tandra.camera", true, InputKind::live},
        {"tandra.camera", false, InputKind::none},
        {"tandra.Text", false, InputKind::none},
        {"tandra.scene", false, InputKind::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input_kind(c.type_id, c.live), c.kind) << c.type_id;
    }
}

TEST(SourceStyle, ColourLayerSize) {
    struct Case {
        const char* name;
        std::optional<std::pair<double, double>> size;
        double reference_height;
        double aspect;
        uint32_t largest;
        uint32_t width;
        uint32_t height;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {"canvas size without a size setting", {}, 1080, 16.0 / 9.0, 16384, 1920, 1080},
        {"size in reference heights", {{0.5, 0.25}}, 720, 16.0 / 9.0, 16384, 360, 180},
        {"rounded", {{0.3333, 0.0007}}, 1080, 1, 16384, 360, 1},
        {"clamped to the device side", {{10, 10}}, 1080, 1, 2048, 2048, 2048},
        {"never above 4096", {{10, 0.1}}, 1080, 1, 16384, 4096, 108},
        {"at least one pixel", {{0, -3}}, 1080, 1, 16384, 1, 1},
        {"not a number", {{nan, 1}}, 1080, 1, 16384, 1, 1080},
    };
    for (const Case& c : cases) {
        PhaseSource s = source_of("tandra.color");
        s.size_pair = c.size;
        const SourceStyle style = build_source_style(s, c.reference_height, c.aspect, c.largest);
        EXPECT_EQ(style.color_width, c.width) << c.name;
        EXPECT_EQ(style.color_height, c.height) << c.name;
        EXPECT_TRUE(style.text_style_key.empty()) << c.name;
    }
}

TEST(SourceStyle, NeedsEffectsAndFilterStep) {
    struct Case {
        const char* name;
        PhaseSource source;
        bool effects;
        bool step;
    };
    auto with = [](std::string type, auto change) {
        PhaseSource s = source_of(std::move(type));
        change(s);
        return s;
    };
    const std::vector<Case> cases{
        {"solid text", source_of("tandra.text"), false, false},
        {"text with a gradient", with("tandra.text", [](auto& s) { s.gradient_fill = "g"; }), true,
         true},
        {"timer with a background",
         with("tandra.timer",
              [](auto& s) {
                  s.background = {{0, 0, 0, 9}};
              }),
         true, true},
        {"text with an outline",
         with("tandra.text",
              [](auto& s) {
                  s.outline = OutlineStyle{2, {}};
              }),
         true, true},
        {"text in LED lamps", with("tandra.text", [](auto& s) { s.led_style = "dots"; }), true,
         true},
        {"solid colour", source_of("tandra.color"), false, false},
        {"gradient colour", with("tandra.color", [](auto& s) { s.gradient_fill = "g"; }), true,
         true},
        {"colour background is no effect",
         with("tandra.color",
              [](auto& s) {
                  s.background = {{0, 0, 0, 9}};
              }),
         false, false},
        {"picture", source_of("tandra.image"), false, false},
        {"neon picture", with("tandra.image", [](auto& s) { s.neon_sign = true; }), false, true},
        {"neon colour is no sign", with("tandra.color", [](auto& s) { s.neon_sign = true; }), false,
         false},
        {"aurora", source_of("tandra.aurora"), false, true},
        {"input overlay", source_of("tandra.input_overlay"), false, true},
        {"live with a filter",
         with("tandra.camera",
              [](auto& s) {
                  s.live_kind = true;
                  s.filters.push_back({});
              }),
         false, true},
        {"live without filters", with("tandra.camera", [](auto& s) { s.live_kind = true; }), false,
         false},
    };
    for (const Case& c : cases) {
        const SourceStyle style = build_source_style(c.source, 1080, 16.0 / 9.0, 8192);
        EXPECT_EQ(style.needs_effects, c.effects) << c.name;
        EXPECT_EQ(needs_filter_step(c.source, style), c.step) << c.name;
    }
}

TEST(SourceStyle, KeysChangeWithTheirSettings) {
    PhaseSource text = source_of("tandra.text");
    const std::string plain = build_source_style(text, 1080, 1, 8192).text_style_key;
    text.led_style = "round";
    const std::string led = build_source_style(text, 1080, 1, 8192).text_style_key;
    EXPECT_NE(plain, led);
    EXPECT_EQ(led, plain + "|led:round|0.06");
    text.size_number = 0.1;
    EXPECT_EQ(build_source_style(text, 1080, 1, 8192).text_style_key, plain + "|led:round|0.1");
    text.size_number = -1;
    EXPECT_EQ(build_source_style(text, 1080, 1, 8192).text_style_key, plain + "|led:round|0.06");

    PhaseSource colour = source_of("tandra.color");
    const std::string white = build_source_style(colour, 1080, 1, 8192).color_key;
    EXPECT_EQ(white.rfind("color:1080x1080|", 0), 0u) << white;
    colour.colour = std::array<float, 4>{1, 0, 0, 1};
    EXPECT_NE(build_source_style(colour, 1080, 1, 8192).color_key, white);
}

TEST(StyleCache, ReusedOnlyForTheSameRecordAndCanvas) {
    StyleCache cache;
    auto record = std::make_shared<const PhaseSource>(source_of("tandra.color"));
    const auto first = style_for(cache, record, 1080, 16.0 / 9.0, 8192);
    EXPECT_EQ(style_for(cache, record, 1080, 16.0 / 9.0, 8192), first);

    auto edited = std::make_shared<const PhaseSource>(*record);
    const auto second = style_for(cache, edited, 1080, 16.0 / 9.0, 8192);
    EXPECT_NE(second, first);
    const auto third = style_for(cache, edited, 720, 16.0 / 9.0, 8192);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->color_height, 720u);
    EXPECT_NE(style_for(cache, edited, 720, 4.0 / 3.0, 8192), third);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto a = style_for(cache, edited, 720, nan, 8192);
    EXPECT_NE(style_for(cache, edited, 720, nan, 8192), a);
}

}  // namespace
}  // namespace tandra::render
