// The built-in effects: looked up by exact key, each header reads into the settings the studio
// lists for it, and the code uses only settings its header declares.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/effects/builtin_effects.h"
#include "model/effects/shader_header.h"
#include "model/effects/shader_template.h"
#include "tests/shader_outcomes.h"

namespace tandra {
namespace {

struct Expected {
    std::string_view key;
    std::string_view name;
    std::string_view about;
    std::optional<std::string_view> grows;
    bool uses_time;
    std::vector<std::string> params;  // summaries in header order
};

const std::vector<Expected>& expected_builtins() {
    static const std::vector<Expected> table = {
        {"rounded_rect",
         "Rounded corners",
         "Rounds the picture's corners, with a border around it if you like.",
         "border_thickness",
         false,
         {
             R"(corner_radius float 16 [0, 1000] px "Corner radius" -- How round the corners)"
             R"( are, in the picture's pixels.)",
             R"(border_thickness float 0 [0, 200] px "Border" -- A border drawn around the)"
             R"( outside of the picture.)",
             R"(border_color color rgba(1, 1, 1, 1) "Border color")",
         }},
        {"pulse",
         "Pulse",
         "The picture grows and shrinks around its center, like a heartbeat.",
         "max_growth_pixels",
         true,
         {
             R"(speed float 1 [0, 100] "Speed" -- How fast it pulses (OBS's units: radians per)"
             R"( second).)",
             R"(min_growth_pixels float 0 [0, 1000] px "Smallest" -- How much it grows at its)"
             R"( smallest.)",
             R"(max_growth_pixels float 200 [0, 1000] px "Largest" -- How much it grows at its)"
             R"( largest.)",
         }},
        {"border",
         "Border",
         "A solid frame around the outside of the picture.",
         "thickness",
         false,
         {
             R"(thickness float 8 [0, 200] px "Thickness")",
             R"(border_color color rgba(1, 1, 1, 1) "Color")",
         }},
        {"blink",
         "Blink",
         "Fades the picture out and back in, over and over.",
         std::nullopt,
         true,
         {
             R"(speed float 0.5 [0, 100] "Speed" -- How fast it blinks (OBS's units: radians)"
             R"( per second).)",
             R"(lowest float 0 [0, 1] "Faintest" -- How see-through it gets at its faintest (0)"
             R"( gone, 1 never fades).)",
         }},
        {"rgb_split",
         "RGB split",
         "Pulls the red, green and blue apart, like a misaligned old screen.",
         std::nullopt,
         false,
         {
             R"(redx float 2 [-10, 10] % "Red across" -- How far red moves, in percent of the)"
             R"( picture (obs-shaderfilter's units).)",
             R"(redy float 0 [-10, 10] % "Red down")",
             R"(greenx float 0 [-10, 10] % "Green across")",
             R"(greeny float 0 [-10, 10] % "Green down")",
             R"(bluex float -2 [-10, 10] % "Blue across")",
             R"(bluey float 0 [-10, 10] % "Blue down")",
         }},
        {"scan_lines",
         "Scan lines",
         "Dark lines across the picture, like an old monitor; they can roll.",
         std::nullopt,
         true,
         {
             R"(period float 10 [2, 200] px "Spacing" -- Pixels from one line to the next.)",
             R"(angle float 0 [-180, 180] ° "Angle" -- 0 lines run across; 90 they run down.)",
             R"(darkness float 0.5 [0, 1] "Darkness" -- How dark the lines are.)",
             R"(speed float 0 [-200, 200] px "Roll" -- Pixels per second the lines move (0)"
             R"( stays still).)",
         }},
        {"gradient",
         "Gradient",
         "Lays a three-color gradient over the picture.",
         std::nullopt,
         true,
         {
             R"(start_color color rgba(1, 0.1764706, 0.58431375, 1) "Start")",
             R"(middle_color color rgba(0.47843137, 0.23529412, 1, 1) "Middle")",
             R"(end_color color rgba(0, 0.78431374, 1, 1) "End")",
             R"(angle float 0 [-180, 180] ° "Angle" -- 0 runs left to right; 90 top to bottom.)",
             R"(amount float 0.6 [0, 1] "Amount" -- How strongly it covers the picture.)",
             R"(speed float 0 [-10, 10] "Drift" -- Times per second the gradient slides along)"
             R"( (0 stays still).)",
             R"(keep_dark bool true "Follow brightness" -- Darker parts of the picture stay)"
             R"( darker under it.)",
         }},
        {"zoom",
         "Zoom",
         "Zooms into a point of the picture.",
         std::nullopt,
         false,
         {
             R"(center_x float 0.5 [0, 1] "Center across" -- 0 left edge, 1 right edge.)",
             R"(center_y float 0.5 [0, 1] "Center down" -- 0 top, 1 bottom.)",
             R"(power float 1 [1, 20] "Zoom" -- 1 shows the whole picture; 2 is twice as close.)",
         }},
        {"swirl",
         "Swirl",
         "Twists the picture around a point, more toward the middle.",
         std::nullopt,
         true,
         {
             R"(center_x float 0.5 [0, 1] "Center across")",
             R"(center_y float 0.5 [0, 1] "Center down")",
             R"(radius float 0.5 [0, 2] "Reach" -- How far out the twist goes, as a share of)"
             R"( the picture's height.)",
             R"(turns float 0.5 [-4, 4] "Turns" -- How far the middle turns (1 is a full turn).)",
             R"(speed float 0 [-4, 4] "Spin" -- Turns per second it keeps winding (0 stays)"
             R"( still).)",
         }},
        {"simple_gradient",
         "Color wash",
         "A moving red, green and blue wash over the picture, or over one color of it.",
         std::nullopt,
         true,
         {
             R"(speed float 2.4 [-5, 5] "Speed" -- How fast the blue in it breathes (OBS's)"
             R"( speed percentage / 100).)",
             R"(amount float 0.9 [0, 1] "Amount" -- How strongly it covers what it colors.)",
             R"(multiply bool false "Tint the picture" -- Multiply the picture by the wash,)"
             R"( only where it isn't see-through, instead of covering it.)",
             R"(only_color bool false "Only one color" -- Color only the parts of the picture)"
             R"( that are this color.)",
             R"(target_color color rgba(1, 1, 1, 1) "Color to replace")",
         }},
    };
    return table;
}

TEST(BuiltinEffects, EveryHeaderReadsIntoItsListedSettings) {
    for (const Expected& e : expected_builtins()) {
        SCOPED_TRACE(e.key);
        const std::optional<BuiltinShader> shader = builtin_shader(e.key);
        ASSERT_TRUE(shader);
        EXPECT_EQ(shader->name, e.name);
        const Result<ShaderHeader> header = parse_shader_params(shader->source);
        ASSERT_TRUE(header) << header.error().message;
        EXPECT_EQ(header->name, e.name);
        EXPECT_EQ(header->about, e.about);
        EXPECT_EQ(header->grows, e.grows);
        EXPECT_EQ(header->uses_time, e.uses_time);
        EXPECT_EQ(shader_outcomes::summaries(header->params), e.params);
    }
}

TEST(BuiltinEffects, KeysAreListedInTheStudiosOrder) {
    std::vector<std::string_view> expected;
    for (const Expected& e : expected_builtins()) {
        expected.push_back(e.key);
    }
    const std::span<const std::string_view> keys = builtin_shader_keys();
    EXPECT_EQ(std::vector<std::string_view>(keys.begin(), keys.end()), expected);
}

TEST(BuiltinEffects, OtherKeysGiveNothing) {
    for (const std::string_view key :
         {"", "Pulse", "PULSE", "pulse ", " pulse", "rounded-rect", "file:pulse"}) {
        EXPECT_FALSE(builtin_shader(key)) << key;
    }
    EXPECT_FALSE(builtin_shader(std::string_view("pulse\0", 6)));
}

// Every identifier after "params." in the code (comments included).
std::set<std::string> settings_read(std::string_view code) {
    std::set<std::string> names;
    constexpr std::string_view prefix = "params.";
    for (size_t at = code.find(prefix); at != std::string_view::npos;
         at = code.find(prefix, at + 1)) {
        size_t end = at + prefix.size();
        while (end < code.size() &&
               (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_')) {
            ++end;
        }
        names.emplace(code.substr(at + prefix.size(), end - at - prefix.size()));
    }
    return names;
}

TEST(BuiltinEffects, CodeReadsExactlyTheDeclaredSettings) {
    for (const std::string_view key : builtin_shader_keys()) {
        SCOPED_TRACE(key);
        const std::string_view source = builtin_shader(key)->source;
        const Result<ShaderHeader> header = parse_shader_params(source);
        ASSERT_TRUE(header);
        std::set<std::string> declared;
        for (const ShaderParam& p : header->params) {
            declared.insert(p.name);
        }
        EXPECT_EQ(settings_read(source), declared);
        EXPECT_NE(source.find("\nfn effect(uv: vec2<f32>) -> vec4<f32> {\n"), std::string::npos);
        EXPECT_EQ(source.find("transition("), std::string::npos);
        EXPECT_TRUE(source.ends_with("}\n"));
    }
}

}  // namespace
}  // namespace tandra
