// The names users meet a scene transition by, its kind's type id, and the kinds a type id makes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/record.h"
#include "model/effects/transition_names.h"

namespace tandra {
namespace {

// A catalogue of one pack, "swap", shown as "Swap".
const PackRules packs{
    [](const PackChoice& choice) -> Result<void> {
        if (choice.id != "swap") {
            return fail("there's no pack transition \"" + choice.id + "\"");
        }
        return {};
    },
    [](std::string_view) { return true; },
    [](std::string_view id) { return std::string(id == "swap" ? "Swap" : id); },
};

Transition read(std::string_view text) {
    auto t = json::read_text<Transition>(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(Transition{});
}

TEST(TransitionNames, DisplayNameIsTheUsersNameUnlessBlank) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"type": "fade", "name": "  Slow fade "})", "  Slow fade "},
        {R"({"type": "fade", "name": " \u00a0 "})", "Fade"},
        {R"({"type": "fade", "name": ""})", "Fade"},
        {R"({"type": "fade_to_color", "color": [0, 0, 0, 1]})", "Fade to color"},
        {R"({"type": "effect", "effect": "spin_blur"})", "Spin blur"},
        {R"({"type": "shader", "path": "x.wgsl"})", "Custom shader"},
        {R"({"type": "layer_by_layer"})", "Layer by layer"},
        {R"({"type": "luma_wipe"})", "Luma wipe"},
        {R"({"type": "pack", "id": "swap"})", "Swap"},
        {R"({"type": "pack", "id": "swap", "name": "Mine"})", "Mine"},
        // A pack the catalogue lacks shows as its id here, but is labelled "Pack transition".
        {R"({"type": "pack", "id": "gone"})", "gone"},
    };
    for (const auto& [text, name] : cases) {
        EXPECT_EQ(transition_display_name(read(text), packs), name) << text;
    }
    EXPECT_EQ(transition_kind_label(PackChoice{"gone", {}}, packs), "Pack transition");
    EXPECT_EQ(transition_kind_label(PackChoice{"swap", {}}, packs), "Swap");
}

TEST(TransitionNames, EveryEffectHasANameAndALabel) {
    EXPECT_EQ(effect_name(Effect::zoom_in), "zoom_in");
    EXPECT_EQ(effect_name(Effect::color_shift), "color_shift");
    EXPECT_EQ(effect_label(Effect::directional_wipe), "Directional wipe");
    EXPECT_EQ(effect_label(Effect::color_shift), "Color shift");
    EXPECT_EQ(parse_effect_name("spin_blur"), 3);
    EXPECT_EQ(parse_effect_name("color_shift"), 20);
    for (std::string_view name : {"Spin_Blur", " spin_blur", "", "fade"}) {
        EXPECT_EQ(parse_effect_name(name), no_builtin_effect) << name;
        EXPECT_FALSE(effect_from_name(name)) << name;
    }
    for (uint8_t i = 0; i < no_builtin_effect; ++i) {
        const auto effect = static_cast<Effect>(i);
        EXPECT_EQ(effect_from_name(effect_name(effect)), effect);
        EXPECT_FALSE(effect_label(effect).empty());
    }
}

TEST(TransitionNames, TypeIdsMakeTheirKindsBack) {
    const std::pair<std::string_view, std::string_view> made[] = {
        {"cut", R"({"type":"cut","duration_ms":0})"},
        {"fade", R"({"type":"fade","duration_ms":0})"},
        {"fade_to_color", R"({"type":"fade_to_color","color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},)"
                          R"("switch_point":0.5,"duration_ms":0})"},
        {"slide", R"({"type":"slide","direction":"left","duration_ms":0})"},
        {"swipe", R"({"type":"swipe","direction":"left","swipe_in":false,"duration_ms":0})"},
        // Softer than a luma wipe read without "softness".
        {"luma_wipe", R"({"type":"luma_wipe","pattern":{"kind":"builtin","shape":"horizontal"},)"
                      R"("softness":0.1,"invert":false,"duration_ms":0})"},
        {"move", R"({"type":"move","glide":{"curve":"cubic","mode":"in_out"},"match_names":false,)"
                 R"("enter":{"from":"left","zoom":true,"fade":false},)"
                 R"("exit":{"from":"right","zoom":true,"fade":false},"duration_ms":0})"},
        {"layer_by_layer", R"({"type":"layer_by_layer","duration_ms":0})"},
        {"pack:swap", R"({"type":"pack","id":"swap","duration_ms":0})"},
        {"luma_burn",
         R"({"type":"effect","effect":"luma_burn","amount":0.5,"softness":0.1,"angle":0.0,)"
         R"("count":8,"shape":"circle","duration_ms":0})"},
    };
    for (const auto& [type_id, written] : made) {
        SCOPED_TRACE(type_id);
        auto kind = default_transition_kind(type_id, packs);
        ASSERT_TRUE(kind);
        EXPECT_EQ(transition_type_id(*kind), type_id);
        Transition t;
        t.kind = *kind;
        EXPECT_EQ(json::to_compact(t).value(), written);
    }
    for (std::string_view type_id :
         {"stinger", "shader", "effect", "pack", "pack:", "pack:gone", "Fade", "", "dissolve "}) {
        EXPECT_FALSE(default_transition_kind(type_id, packs)) << type_id;
    }
    EXPECT_EQ(transition_type_id(read(R"({"type": "stinger", "path": "s.webm"})").kind), "stinger");
    EXPECT_EQ(transition_type_id(read(R"({"type": "shader", "path": "s.wgsl"})").kind), "shader");
    EXPECT_EQ(transition_type_id(PackChoice{"gone", {}}), "pack:gone");
}

}  // namespace
}  // namespace tandra
