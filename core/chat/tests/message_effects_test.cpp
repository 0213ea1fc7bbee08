#include "chat/message_effects.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra::chat {
namespace {

using K = std::optional<std::string>;

std::optional<Look> dock(K key, K colour = {}) {
    return look_for_effect(key, colour, LookTarget::dock);
}
std::optional<Look> overlay(K key, K colour = {}) {
    return look_for_effect(key, colour, LookTarget::overlay);
}

TEST(MessageEffects, EffectColours) {
    EXPECT_EQ(parse_effect_color("#f0a"), (LookColour{0xFF, 0x00, 0xAA, 0xFF}));
    EXPECT_EQ(parse_effect_color(" #12ab34 "), (LookColour{0x12, 0xAB, 0x34, 0xFF}));
    EXPECT_EQ(parse_effect_color("#12345"), std::nullopt);
    EXPECT_EQ(parse_effect_color("#1234567"), std::nullopt);
    EXPECT_EQ(parse_effect_color("red"), std::nullopt);
    EXPECT_EQ(parse_effect_color("#12ab3g"), std::nullopt);
}

TEST(MessageEffects, LooksPerTarget) {
    const auto power = overlay("power_ups_message_effect");
    const auto power_dock = dock("power_ups_message_effect");
    ASSERT_TRUE(power && power_dock);
    EXPECT_EQ(power->kind, "frame");
    EXPECT_EQ(power->inner, std::nullopt);
    EXPECT_EQ(power_dock->inner, (LookColour{0x18, 0x18, 0x1B, 0xFF}));
    EXPECT_EQ(power->stops[1], (LookColour{0x91, 0x46, 0xFF, 0xAA}));

    const auto rainbow = overlay("  rainbow ");
    ASSERT_TRUE(rainbow);
    EXPECT_EQ(rainbow->key, "rainbow");
    EXPECT_EQ(rainbow->shadows.size(), 3u);
    EXPECT_EQ(overlay("Rainbow"), std::nullopt);
    EXPECT_EQ(effect_meta_value(std::string("Rainbow"), std::nullopt), std::nullopt);

    const auto glow = overlay("glow", "#f0a");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->kind, "text");
    EXPECT_EQ(glow->text_glow, (LookColour{0xFF, 0x00, 0xAA, 0xFF}));
    EXPECT_EQ(overlay("glow", "red")->text_glow, (LookColour{0xFF, 0xD7, 0x00, 0xFF}));
    EXPECT_EQ(dock("glow", "#f0a"), std::nullopt);

    const auto rose = overlay("glow_rose");
    ASSERT_TRUE(rose && dock("glow_rose"));
    EXPECT_EQ(rose->stops.front(), (LookColour{0xF4, 0x72, 0xB6, 0xFF}));
    EXPECT_EQ(rose->shadows.front().colour, (LookColour{0xEC, 0x48, 0x99, 0x80}));
    EXPECT_EQ(overlay("glow_teal")->stops.size(), 4u);  // the sky frame
    EXPECT_EQ(dock("glow_teal"), std::nullopt);

    const auto custom = overlay("custom_glow", "#12ab34");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->stops,
              (std::vector<LookColour>{
                  {0x12, 0xAB, 0x34, 0xFF}, {0x12, 0xAB, 0x34, 0xAA}, {0x12, 0xAB, 0x34, 0xFF}}));
    EXPECT_EQ(dock("custom_glow", "#12ab34")->stops.front(), (LookColour{0x7D, 0xD3, 0xFC, 0xFF}));

    EXPECT_EQ(overlay(std::nullopt, "#12ab34")->key, "custom_glow");
    EXPECT_EQ(overlay(std::string("  "), "#12ab34")->key, "custom_glow");
    EXPECT_EQ(dock(std::nullopt, "#12ab34"), std::nullopt);
    EXPECT_EQ(effect_meta_value(std::nullopt, std::nullopt), std::nullopt);

    EXPECT_EQ(overlay("galaxy_aurora")->stars, std::nullopt);
    EXPECT_EQ(dock("galaxy_aurora")->stars, (LookStars{{0x5E, 0xEA, 0xD4, 0xE6}, "aurora"}));
    EXPECT_EQ(overlay("galaxy_other")->stops.front(), (LookColour{0xC0, 0x84, 0xFC, 0xFF}));
    EXPECT_EQ(dock("galaxy_other")->stops.front(), (LookColour{0x93, 0x33, 0xEA, 0xFF}));
    EXPECT_EQ(overlay("galaxy_")->stops.front(), (LookColour{0xC0, 0x84, 0xFC, 0xFF}));
    EXPECT_EQ(dock("galaxy_")->stops.front(), (LookColour{0x93, 0x33, 0xEA, 0xFF}));

    EXPECT_EQ(overlay("shake")->motion, "shake");
    EXPECT_EQ(dock("shake"), std::nullopt);
    EXPECT_EQ(overlay("gigantify")->giant, "first2");
    EXPECT_TRUE(overlay("gigantify")->bold);
    EXPECT_FALSE(dock("gigantify")->bold);
    EXPECT_EQ(overlay("power_ups_gigantified_emote")->giant, "last");
    EXPECT_FALSE(overlay("power_ups_gigantified_emote")->bold);
}

TEST(MessageEffects, MetaValueReadsBackPerTarget) {
    const std::optional<json::Value> effect =
        effect_meta_value(std::string(" galaxy_cosmic"), std::nullopt);
    ASSERT_TRUE(effect);
    EXPECT_EQ(*effect->find("key"), json::Value(" galaxy_cosmic"));
    EXPECT_TRUE(effect->find("color")->is_null());
    const json::Value meta(json::Object{{"effect", *effect}});
    EXPECT_EQ(look_from_meta(meta, LookTarget::dock), dock(" galaxy_cosmic"));
    EXPECT_EQ(look_from_meta(meta, LookTarget::overlay), overlay(" galaxy_cosmic"));

    const json::Value rainbow(
        json::Object{{"effect", *effect_meta_value(std::string("rainbow"), {})}});
    EXPECT_EQ(look_from_meta(rainbow, LookTarget::dock), dock("rainbow"));
    const json::Value shake(json::Object{{"effect", *effect_meta_value(std::string("shake"), {})}});
    EXPECT_EQ(look_from_meta(shake, LookTarget::dock), std::nullopt);
    EXPECT_EQ(look_from_meta(shake, LookTarget::overlay), overlay("shake"));
    EXPECT_EQ(look_from_meta(json::Value(json::Object{{"effect", 3}}), LookTarget::overlay),
              std::nullopt);
    EXPECT_EQ(look_from_meta(json::Value(), LookTarget::overlay), std::nullopt);
}

TEST(MessageEffects, ALookIsWrittenWithByteColoursAndItsFlowsPeriodInMs) {
    const std::optional<json::Value> effect =
        effect_meta_value(std::string("glow_rose"), std::nullopt);
    ASSERT_TRUE(effect);
    EXPECT_EQ(json::to_compact_text(*effect->find("dock")),
              R"({"background":[],"bold":false,"flow":{"alternate":true,"ms":3000,"tile":3.0},)"
              R"("giant":null,"halo":{"blur":[10.0,14.0],"opacity":[0.4000000059604645,)"
              R"(0.699999988079071],"pulse_ms":2000,"radius":11.0,"spread":3.0,)"
              R"("stops":[[236,72,153,128]]},"inner":[24,24,27,255],"key":"glow_rose",)"
              R"("kind":"frame","motion":null,"pad":2.0,"radius":8.0,)"
              R"("shadows":[{"blur":16.0,"color":[236,72,153,128]}],"stars":null,)"
              R"("stops":[[244,114,182,255],[236,72,153,255],[219,39,119,255],)"
              R"([236,72,153,255],[244,114,182,255]],"text_glow":null})");
    EXPECT_TRUE(effect->find("overlay")->find("inner")->is_null());
}

}  // namespace
}  // namespace tandra::chat
