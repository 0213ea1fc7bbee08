#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chat/picker/picker_groups.h"
#include "chat/picker/picker_looks.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

std::vector<json::Value> group_sources(std::string_view text) {
    const json::Array array = *json::parse_json_value(text).value().if_array();
    return {array.begin(), array.end()};
}

// "key|title|kind|codes|details" of each section.
std::vector<std::string> group_outline(const std::vector<PickerSection>& sections) {
    std::vector<std::string> out;
    for (const PickerSection& section : sections) {
        std::string codes;
        std::string details;
        for (const PickEmote& emote : section.emotes) {
            codes += (codes.empty() ? "" : " ") + emote.code;
            details += (details.empty() ? "" : " ") + emote.detail;
        }
        out.push_back(section.key + "|" + section.title + "|" + section.kind + "|" + codes + "|" +
                      details);
    }
    return out;
}

TEST(ThirdPartySections, ChannelsComeBeforeGlobalsEachIn7tvBttvFfzOrder) {
    const auto built = third_party_sections("twitch", group_sources(R"([
        {"group": "thirdparty", "provider": "ffz", "scope": "global", "emotes": [{"id": "f", "code": "Ffz"}]},
        {"group": "thirdparty", "provider": "7tv", "scope": "global", "emotes": [{"id": "g", "code": "Sg"}]},
        {"group": "thirdparty", "provider": "bttv", "scope": "channel", "emotes": [{"id": "b", "code": "Bc"}]},
        {"group": "thirdparty", "provider": "7tv", "scope": "channel", "emotes": [{"id": "c", "code": "Sc"}]},
        {"group": "thirdparty", "provider": "7tv", "scope": "channel", "emotes": [{"id": "d", "code": "Sd"}]},
        {"group": "thirdparty", "provider": "7TV", "scope": "channel", "emotes": [{"id": "u", "code": "Upper"}]},
        {"group": "thirdparty", "provider": "bttv", "scope": "channel", "emotes": []},
        {"group": "thirdparty", "provider": "ffz", "scope": "room", "emotes": [{"id": "r", "code": "Room"}]},
        {"group": "twitch-global", "provider": "7tv", "scope": "global", "emotes": [{"id": "t", "code": "T"}]},
        {"group": "thirdparty", "provider": "ffz", "scope": "channel", "emotes": [{"id": "n"}]}
    ])"));
    EXPECT_EQ(group_outline(built),
              (std::vector<std::string>{
                  "7tv-channel|7TV Channel|thirdparty|Sc|7TV \u00B7 channel",
                  "7tv-channel|7TV Channel|thirdparty|Sd|7TV \u00B7 channel",
                  "bttv-channel|BTTV Channel|thirdparty|Bc|BTTV \u00B7 channel",
                  "7tv-global|7TV Global|thirdparty|Sg|7TV \u00B7 global",
                  "ffz-global|FFZ Global|thirdparty|Ffz|FFZ \u00B7 global"}));
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built[0].icon, SectionIcon(section_icons::Service{"7tv"}));
    EXPECT_EQ(built[0].emotes[0].source, "7tv");
    EXPECT_EQ(built[0].emotes[0].platform, "twitch");
    EXPECT_FALSE(built[0].accent);
    EXPECT_FALSE(built[0].note);
}

PickEmote saved_pick(std::string code, std::string id, std::string source,
                std::string detail = "shown") {
    PickEmote e;
    e.code = std::move(code);
    e.id = std::move(id);
    e.source = std::move(source);
    e.detail = std::move(detail);
    return e;
}

TEST(FavouriteAndRecentSections, SavedEmotesStillOfferedComeFirstUnderThePlatformsTitles) {
    const std::vector<PickerSection> offered = {
        new_emote_section("a", "A", section_icons::Symbol{"globe"}, "global",
                          {saved_pick("Kappa", "1", "twitch"), saved_pick("NoId", "", "7tv")}),
        new_emote_section("b", "B", section_icons::Symbol{"globe"}, "channel",
                          {saved_pick("Kappa", "1", "twitch", "later copy")})};
    PlatformPrefs saved;
    saved.favourites = {saved_pick("Old", "9", "twitch"), saved_pick("NoId", "", "7tv")};
    saved.recent = {saved_pick("Kappa", "1", "twitch", "as saved")};
    PlatformPrefs gone;
    gone.favourites = {saved_pick("Old", "9", "twitch")};
    struct Case {
        const char* platform;
        Prefs prefs;
        std::vector<std::string> expected;  // key|title|first emote's detail (the offered one)
    };
    const Case cases[] = {
        {"twitch", Prefs{{{"twitch", saved}}},
         {"favourites|Favorites|shown", "recent|Frequently Used|shown", "a|A|shown", "b|B|later copy"}},
        {"orbisk", Prefs{{{"orbisk", saved}}},
         {"favourites|Favorites|shown", "recent|Recently Used|shown", "a|A|shown", "b|B|later copy"}},
        {"kick", Prefs{{{"kick", saved}}},
         {"favourites|Favorites|shown", "recent|Recently used|shown", "a|A|shown", "b|B|later copy"}},
        {"kick", Prefs{{{"twitch", saved}}}, {"a|A|shown", "b|B|later copy"}},
        {"kick", Prefs{{{"kick", gone}}}, {"a|A|shown", "b|B|later copy"}},
    };
    for (const Case& c : cases) {
        const auto sections = add_favourite_and_recent_sections(c.platform, offered, c.prefs);
        std::vector<std::string> got;
        for (const PickerSection& section : sections) {
            got.push_back(section.key + "|" + section.title + "|" + section.emotes.at(0).detail);
        }
        EXPECT_EQ(got, c.expected) << c.platform;
        if (sections.size() == 4) {
            EXPECT_EQ(sections[0].kind, "favourites");
            EXPECT_EQ(sections[0].icon, SectionIcon(section_icons::Symbol{"star"}));
            EXPECT_EQ(sections[0].emotes.size(), 1u) << "only the emote still offered";
            EXPECT_EQ(sections[0].emotes[0].code, "NoId") << "matched by its code";
            EXPECT_EQ(sections[1].icon, SectionIcon(section_icons::Symbol{"clock"}));
            EXPECT_FALSE(sections[1].locked);
        }
    }
}

TEST(SetLockNote, TheViewersAccessAndTheEmotesTierDecide) {
    struct Case {
        const char* access;
        const char* emote;
        std::optional<std::string> note;
    };
    const Case cases[] = {
        {R"({"accessible": false, "viewerTier": 9, "viewerOwnsSet": true})", R"({})",
         "Unlock with Tier 1 Sub"},
        {R"({"viewerOwnsSet": true})", R"({})", "Unlock with Tier 1 Sub"},  // no access given
        {R"({"accessible": "yes"})", R"({})", "Unlock with Tier 1 Sub"},
        {R"({"accessible": true})", R"({"requiredTier": 3})", std::nullopt},  // no tier known
        {R"({"accessible": true, "viewerTier": 1})", R"({"requiredTier": 2.7})",
         "Unlock with Tier 2 Sub"},
        {R"({"accessible": true, "viewerTier": 3})", R"({"requiredTier": 2.7})", std::nullopt},
        {R"({"accessible": true, "viewerTier": 0})", R"({"requiredTier": 0})",
         "Unlock with Tier 1 Sub"},
        {R"({"accessible": true, "viewerTier": 0})", R"({"requiredTier": "2"})",
         "Unlock with Tier 1 Sub"},
        {R"({"accessible": true, "viewerTier": 1})", R"({})", std::nullopt},
        {R"({"accessible": true, "viewerTier": 1, "viewerOwnsSet": true})",
         R"({"requiredTier": 3})", std::nullopt},
        {R"({"accessible": true, "viewerTier": 1})",
         R"({"requiredTier": 3, "visibilityScope": "channel_only"})", std::nullopt},
        {R"({"accessible": true, "viewerTier": 0})",
         R"({"requiredTier": 3, "visibilityScope": "channel_and_global"})", std::nullopt},
        {R"({"accessible": true, "viewerTier": 1})",
         R"({"requiredTier": 3, "visibilityScope": "channel_and_global"})",
         "Unlock with Tier 3 Sub"},
        {R"({"accessible": true, "viewerTier": 1})", R"({"requiredTier": 1e300})",
         "Unlock with Tier 9000000000000000000 Sub"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set_lock_note(json::parse_json_value(c.access).value(),
                                json::parse_json_value(c.emote).value()),
                  c.note)
            << c.access << " " << c.emote;
    }
}

}  // namespace
}  // namespace tandra::chat
