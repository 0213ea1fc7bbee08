#include <gtest/gtest.h>

#include "chat/picker/picker_search.h"

namespace tandra::chat {
namespace {

PickEmote emote(std::string code, std::string id = "", std::string source = "twitch") {
    PickEmote e;
    e.code = std::move(code);
    e.id = std::move(id);
    e.source = std::move(source);
    e.platform = "twitch";
    e.span = true;
    return e;
}

PickerSection section(std::string kind, std::vector<PickEmote> emotes) {
    PickerSection s;
    s.kind = std::move(kind);
    s.emotes = std::move(emotes);
    return s;
}

TEST(PickerSearch, RanksWholeNamesStartsWordStartsAndInsides) {
    struct Case {
        const char* name;
        const char* query;
        std::optional<int> rank;
    };
    const Case cases[] = {
        {"Kappa", ":Kappa:", 0}, {"KappaPride", ":kappa:", 1}, {"KappaPride", "pride", 2},
        {"Kappa", "ppa", 3},     {"lol_cat", "cat", 2},        {"lol-cat", "cat", 2},
        {"lol cat", "cat", 2},   {"lolcat", "Cat", 3},         {"Kappa", "zz", std::nullopt},
        {"Kappa", "::", 0},      {"Kappa", "", 0},             {"ÉcoleÉté", "été", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(emote_match_rank(c.name, c.query), c.rank) << c.name << " / " << c.query;
    }
}

TEST(PickerSearch, HitsAreBestFirstOncePerTabAndSkipRememberedSections) {
    PickerTab twitch;
    twitch.platform = "twitch";
    twitch.sections = {section("recent", {emote("KappaPride", "2")}),
                       section("channel", {emote("xKappa", "9"), emote("KappaPride", "2")}),
                       section("global", {emote("Kappa", "1"), emote("KappaPride", "2")})};
    PickerTab kick = twitch;
    kick.platform = "kick";
    const std::vector<PickerHit> hits = search_picker_tabs({twitch, kick}, "kappa");
    EXPECT_EQ(hits, (std::vector<PickerHit>{{"twitch", 2, 0}, {"kick", 2, 0}, {"twitch", 1, 1},
                                            {"kick", 1, 1}, {"twitch", 1, 0}, {"kick", 1, 0}}));
    PickerTab many;
    many.platform = "owncast";
    std::vector<PickEmote> emotes;
    for (int i = 0; i < 2100; ++i) {
        emotes.push_back(emote("e" + std::to_string(i)));
    }
    many.sections = {section("global", emotes)};
    const auto all = search_picker_tabs({many}, "");
    ASSERT_EQ(all.size(), picker_hits_limit);
    EXPECT_EQ(all.back().emote, picker_hits_limit - 1);
}

TEST(PickerSearch, APickInsertsItsTextWithASpanForPlatformEmotesOnly) {
    PickEmote kappa = emote("Kappa", "25");
    auto [text, span] = insertion_for_pick(kappa);
    EXPECT_EQ(text, "Kappa");
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->end, 5u);
    EXPECT_EQ(span->platform, ChatPlatform::twitch);
    PickEmote kick = emote("wave", "", "kick");
    kick.insert = "[emote:1:wave]";
    kick.platform = "nowhere";
    std::tie(text, span) = insertion_for_pick(kick);
    EXPECT_EQ(text, "[emote:1:wave]");
    EXPECT_FALSE(span->id.has_value());
    EXPECT_FALSE(span->platform.has_value());
    PickEmote grin = emote("grinning", "\U0001F600", "emoji");
    grin.insert = "\U0001F600";
    grin.span = false;
    std::tie(text, span) = insertion_for_pick(grin);
    EXPECT_EQ(text, "\U0001F600");
    EXPECT_FALSE(span.has_value());
    grin.span = true;
    EXPECT_EQ(insertion_for_pick(grin).second->end, 2u);
}

TEST(PickerSearch, RecentAndFavouriteListsKeepEachEmoteOnceNewestFirstAndBounded) {
    Prefs prefs;
    record_recent_emote(prefs, "twitch", emote("a", "1"));
    record_recent_emote(prefs, "twitch", emote("b", "2"));
    record_recent_emote(prefs, "twitch", emote("a", "1"));
    ASSERT_EQ(prefs.platforms["twitch"].recent.size(), 2u);
    EXPECT_EQ(prefs.platforms["twitch"].recent[0].code, "a");
    for (int i = 0; i < 36; ++i) {
        record_recent_emote(prefs, "kick", emote("e" + std::to_string(i)));
    }
    record_recent_emote(prefs, "kick", emote("newest"));
    EXPECT_EQ(prefs.platforms["kick"].recent.size(), recent_emotes_limit);
    EXPECT_EQ(prefs.platforms["kick"].recent.back().code, "e1");

    const Prefs before = prefs;
    EXPECT_TRUE(toggle_favourite_emote(prefs, "twitch", emote("a", "1")));
    EXPECT_FALSE(toggle_favourite_emote(prefs, "twitch", emote("a", "1")));
    EXPECT_EQ(prefs, before);
    for (int i = 0; i < 121; ++i) {
        toggle_favourite_emote(prefs, "youtube", emote("f" + std::to_string(i)));
    }
    EXPECT_EQ(prefs.platforms["youtube"].favourites.size(), favourite_emotes_limit);
    EXPECT_EQ(prefs.platforms["youtube"].favourites.back().code, "f1");
    EXPECT_TRUE(prefs.platforms["youtube"].recent.empty());
}

}  // namespace
}  // namespace tandra::chat
