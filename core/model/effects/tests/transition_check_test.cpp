// Which scene transitions may be stored, and the text each refused one gets.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "json/record.h"
#include "model/effects/transition_check.h"

namespace tandra {
namespace {

// A catalogue of two packs: "swap", without settings, which fits a layer, and "fade_color",
// which paints its own colour between the pictures.
const PackRules packs{
    [](const PackChoice& choice) -> Result<void> {
        if (choice.id != "swap" && choice.id != "fade_color") {
            return fail("there's no pack transition \"" + choice.id + "\"");
        }
        if (!choice.params.empty()) {
            return fail("Swap has no settings");
        }
        return {};
    },
    [](std::string_view id) { return id != "fade_color"; },
    [](std::string_view id) { return std::string(id == "swap" ? "Swap" : "Color Fade"); },
};

std::string outcome(const Transition& t) {
    auto checked = validate_transition(t, packs);
    return checked ? "ok" : checked.error().message;
}

// The transition the text reads as, then checked.
std::string outcome(std::string_view text) {
    auto read = json::read_text<Transition>(text);
    if (!read) {
        return "read: " + read.error().text();
    }
    return outcome(*read);
}

struct Checked {
    std::string_view transition;
    std::string_view expected;
};

void expect_checked(std::span<const Checked> cases) {
    for (const Checked& c : cases) {
        EXPECT_EQ(outcome(c.transition), c.expected) << c.transition;
    }
}

TEST(ValidateTransition, LengthAndNameComeBeforeTheKind) {
    const std::string name_120(120, 'x');
    // Four bytes each: characters are counted, not bytes.
    std::string wide_120;
    for (int i = 0; i < 120; ++i) {
        wide_120 += "\xF0\x9F\x8E\xAC";
    }
    const std::string name_121 = name_120 + "x";
    const std::string bad_effect = R"(, "type": "effect", "effect": "iris", "count": 0})";
    const std::string cases[][2] = {
        {R"({"type": "cut", "duration_ms": 20000})", "ok"},
        {R"({"duration_ms": 20001)" + bad_effect, "a transition takes at most 20 s"},
        {R"({"name": ")" + name_120 + R"(")" + bad_effect, "an effect's count is 1 to 64"},
        {R"({"name": ")" + wide_120 + R"(", "type": "fade"})", "ok"},
        {R"({"name": ")" + name_121 + R"(")" + bad_effect,
         "a transition's name is at most 120 characters"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(outcome(text), expected) << text;
    }
}

TEST(ValidateTransition, FadeToColorAndLumaWipeKeepTheirFractionsWithinZeroAndOne) {
    const Checked cases[] = {
        {R"({"type": "fade_to_color", "color": [0, 0, 0, 1], "switch_point": 1})", "ok"},
        {R"({"type": "fade_to_color", "color": [-0.0, 1, 1, 0], "switch_point": 0})", "ok"},
        {R"({"type": "fade_to_color", "color": [2, 0, 0, 1], "switch_point": 1.5})",
         "the switch point is between 0 and 1"},
        {R"({"type": "fade_to_color", "color": [0, 0, 1.01, 1]})",
         "a color's channels are between 0 and 1"},
        {R"({"type": "fade_to_color", "color": [0, 0, 0, -0.1]})",
         "a color's channels are between 0 and 1"},
        {R"({"type": "luma_wipe", "softness": 1})", "ok"},
        {R"({"type": "luma_wipe", "softness": 1.5, "pattern": {"kind": "image", "path": ""}})",
         "softness is between 0 and 1"},
        {R"({"type": "luma_wipe", "pattern": {"kind": "image", "path": " \t\u3000"}})",
         "a luma wipe needs a picture"},
        {R"({"type": "luma_wipe", "pattern": {"kind": "image", "path": "w.png"}})", "ok"},
    };
    expect_checked(cases);

    Transition t;
    t.kind =
        transition_kinds::FadeToColor{Rgba{0, 0, 0, 1}, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(outcome(t), "the switch point is between 0 and 1");
}

TEST(ValidateTransition, StingerNeedsItsFilesAndAPointWithinTenMinutes) {
    const Checked cases[] = {
        {R"({"type": "stinger", "path": "s.webm", "point": ["frames", 600000]})", "ok"},
        {R"({"type": "stinger", "path": " ", "matte": {"kind": "file", "path": ""}})",
         "a stinger needs a video file"},
        {R"({"type": "stinger", "path": "s.webm", "matte": {"kind": "file", "path": "\n"},)"
         R"( "point": ["ms", 600001]})",
         "a separate track matte needs its video file"},
        {R"({"type": "stinger", "path": "s.webm", "matte": {"kind": "mask"}})", "ok"},
        {R"({"type": "stinger", "path": "s.webm", "point": ["ms", 600001]})",
         "the transition point is too far in"},
    };
    expect_checked(cases);
}

TEST(ValidateTransition, EffectAndShaderSettingsAreBounded) {
    const Checked cases[] = {
        {R"({"type": "effect", "effect": "blinds", "amount": 1, "softness": 0, "count": 1})", "ok"},
        {R"({"type": "effect", "effect": "blinds", "count": 64})", "ok"},
        {R"({"type": "effect", "effect": "blinds", "count": 65})", "an effect's count is 1 to 64"},
        {R"({"type": "effect", "effect": "blinds", "count": 0, "softness": 1.1})",
         "an effect's amount and softness are between 0 and 1"},
        {R"({"type": "effect", "effect": "blinds", "amount": -0.1})",
         "an effect's amount and softness are between 0 and 1"},
        {R"({"type": "shader", "path": ""})", "a custom shader transition needs its file"},
        {R"({"type": "shader", "path": "s.wgsl"})", "ok"},
    };
    expect_checked(cases);

    Transition t;
    EffectSettings effect;
    effect.angle = std::numeric_limits<double>::infinity();
    t.kind = effect;
    EXPECT_EQ(outcome(t), "an effect's count is 1 to 64");

    CustomShader shader{"s.wgsl", {}};
    for (int i = 0; i < 32; ++i) {
        shader.settings.emplace("p" + std::to_string(i), Value{1.0});
    }
    t.kind = shader;
    EXPECT_EQ(outcome(t), "ok");
    shader.settings.emplace("one_more", Value{1.0});
    t.kind = shader;
    EXPECT_EQ(outcome(t), "a shader has at most 32 settings");
}

TEST(ValidateTransition, PackAndLayerByLayerAskTheCatalogue) {
    const Checked cases[] = {
        {R"({"type": "pack", "id": "swap"})", "ok"},
        // A scene transition may paint its own colour; only a layer's show or hide may not.
        {R"({"type": "pack", "id": "fade_color"})", "ok"},
        {R"({"type": "pack", "id": "nope"})", "there's no pack transition \"nope\""},
        {R"({"type": "pack", "id": "swap", "params": {"x": {"t": "int", "v": 1}}})",
         "Swap has no settings"},
        {R"({"type": "layer_by_layer", "overlap": -1, "stagger_ms": 5000})", "ok"},
        {R"({"type": "layer_by_layer", "overlap": 1.01, "stagger_ms": 5001})",
         "the overlap is between -100% and 100%"},
        {R"({"type": "layer_by_layer", "stagger_ms": 5001})", "layers start at most 5 s apart"},
        {R"({"type": "layer_by_layer", "fallback": {"effect": "pack", "duration_ms": 300,)"
         R"( "pack": {"id": "fade_color"}}})",
         "Color Fade paints a color of its own between the pictures, so it can't be a layer's "
         "show or hide"},
        {R"({"type": "layer_by_layer", "fallback": {"effect": "fade", "duration_ms": 20001}})",
         "A show or hide can take at most 20 s"},
        {R"({"type": "move", "glide": {"curve": "bounce", "mode": "out"}})", "ok"},
        {R"({"type": "swipe", "direction": "down"})", "ok"},
    };
    expect_checked(cases);

    Transition t;
    LayerByLayer settings;
    settings.overlap = std::numeric_limits<double>::quiet_NaN();
    t.kind = settings;
    EXPECT_EQ(outcome(t), "the overlap is between -100% and 100%");
}

}  // namespace
}  // namespace tandra
