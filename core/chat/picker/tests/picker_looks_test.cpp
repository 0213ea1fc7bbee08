#include <gtest/gtest.h>

#include "chat/picker/picker_looks.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value read(const char* text) { return *json::parse_json_value(text); }

TEST(PickerLooks, EachPlatformHasItsLookAndEveryOtherKeyTheOwncastOne) {
    EXPECT_EQ(picker_style_for("orbisk"),
              (PickerStyle{"orbisk", "#D4AF37", 40, 28, 6, 8, true, "caps", "discs", "badge"}));
    EXPECT_EQ(picker_style_for("kick"),
              (PickerStyle{"kick", "#53FC18", 40, 32, 4, 6, false, "bold", "top", "veil"}));
    EXPECT_EQ(picker_style_for("youtube").radius, 16u);
    EXPECT_EQ(picker_style_for("twitch").rail, "left");
    for (const char* other : {"rumble", "", "Twitch", "owncast"}) {
        EXPECT_EQ(picker_style_for(other).look, "owncast") << other;
        EXPECT_EQ(picker_style_for(other).accent, "#7871FF");
    }
}

TEST(PickerLooks, PicturesComeFromTheUrlsOrTheAssetVariantsFillingEmptyScales) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"urls": ["a1", "", 5, "a2"]})", {"a1", "a2"}},
        {R"({"urls": ["", 3], "assetVariants": {"static1x": "s1"}})", {"s1", "s1", "s1"}},
        {R"({"assetVariants": {"static1x": "s1", "static4x": "s4"}})", {"s1", "s1", "s4"}},
        {R"({"assetVariants": {"static2x": "s2"}})", {"s2", "s2", "s2"}},
        {R"({"animated": true, "assetVariants": {"animated1x": "", "static1x": "s1", "animated2x": "a2"}})",
         {"s1", "a2", "a2"}},
        {R"({"assetVariants": {"animated1x": "a1"}})", {}},
        {R"({"code": "x"})", {}},
    };
    for (const auto& [text, urls] : cases) {
        EXPECT_EQ(emote_from_json(read(text), "kick", "kick", "", "", std::nullopt).urls, urls)
            << text;
    }
}

TEST(PickerLooks, AnEmoteKeepsItsMembersAndTheCallersWords) {
    const PickEmote emote = emote_from_json(
        read(R"({"code": "Kappa", "id": 25, "isAnimated": true, "zero_width": true})"), "twitch",
        "twitch", "Kappa", "Twitch · global", "Subscribe to use");
    EXPECT_EQ(emote.code, "Kappa");
    EXPECT_EQ(emote.id, "25");  // a number as its JSON text
    EXPECT_TRUE(emote.animated);
    EXPECT_TRUE(emote.zero_width);
    EXPECT_TRUE(emote.span);
    EXPECT_FALSE(emote.glyph.has_value());
    EXPECT_EQ(emote.locked, "Subscribe to use");
    EXPECT_EQ(emote.detail, "Twitch · global");
    EXPECT_FALSE(emote_from_json(read(R"({"animated": "true"})"), "", "", "", "", {}).animated);
}

TEST(PickerLooks, SectionsAreLockedOnlyWhenEveryEmoteIsAndInitialsAreCapitals) {
    PickEmote open;
    PickEmote shut;
    shut.locked = "no";
    EXPECT_FALSE(new_emote_section("k", "t", section_icons::Symbol{"star"}, "global", {}).locked);
    EXPECT_FALSE(new_emote_section("k", "t", section_icons::Symbol{"star"}, "global", {open, shut}).locked);
    EXPECT_TRUE(new_emote_section("k", "t", section_icons::Symbol{"star"}, "global", {shut, shut}).locked);
    const std::pair<const char*, const char*> initials[] = {
        {"", "?"}, {"---", "?"}, {"42things", "4"}, {"\u00E9cole", "\u00C9"}, {"\u00DFtrasse", "SS"},
        {"  bob", "B"},
    };
    for (const auto& [text, initial] : initials) {
        EXPECT_EQ(name_initial(text), initial) << text;
    }
    EXPECT_EQ(emoji_category_order("People"), 0);
    EXPECT_EQ(emoji_category_order("Flags"), 7);
    EXPECT_EQ(emoji_category_order("people"), 8);
}

}  // namespace
}  // namespace tandra::chat
