#include <gtest/gtest.h>

#include "chat/orbisk/orbisk_author_badges.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value read(const char* text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

// "key:label:rotates" for each badge.
std::vector<std::string> shown(const char* author) {
    std::vector<std::string> out;
    for (const ChatBadge& badge : read_orbisk_author_badges(read(author))) {
        out.push_back(badge.id + ":" + badge.label + (badge.rotates ? ":r" : ""));
    }
    return out;
}

TEST(OrbiskAuthorBadges, RolesFlagsAndGiftsGiveTheirBadgesInOrder) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"role": "OWNER"})", {"broadcaster:Broadcaster"}},
        {R"({"channelRole": "broadcaster", "isBot": true})", {}},
        {R"({"userRoles": ["VIP", "Bot"]})", {"vip:VIP:r", "bot:Bot:r"}},
        {R"({"staffBadgeVisible": false, "staffBadgeType": "staff"})", {}},
        {R"({"staffBadgeType": "Staff"})", {"staff:Orbisk Staff"}},
        {R"({"staffBadgeVisible": true, "staffBadgeType": "staff", "role": "moderator"})",
         {"staff:Orbisk Staff", "moderator:Moderator:r"}},
        {R"({"giftedCount": "7", "giftCount": 5})", {"gifter:Dravel \u00B7 5 gifted:r"}},
        {R"({"giftedCount": 0, "giftCount": 5})", {}},
        {R"({"userRoles": ["gifter"], "giftCount": 5})", {"gifter:Dravel:r"}},
        {R"({"isPlenkParticipant": true, "userRoles": ["moderator"]})",
         {"moderator:Moderator", "plenk:Orbisk Plenk:r"}},
        {R"({"badges": ["VIP ", "vip", "unknown"]})", {"vip:VIP:r"}},
        {"[]", {}},
        {"{}", {}},
    };
    for (const auto& [author, badges] : cases) {
        EXPECT_EQ(shown(author), badges) << author;
    }
    const auto owner = read_orbisk_author_badges(read(R"({"role": "OWNER"})"));
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0].image, "tandra-badge:orbisk/broadcaster");
    const auto community = read_orbisk_author_badges(read(R"({"badges": ["community-bot"]})"));
    ASSERT_EQ(community.size(), 1u);
    EXPECT_EQ(community[0].image, "tandra-badge:orbisk/bot");
}

TEST(OrbiskAuthorBadges, TheSubscriptionBadgeCountsWholeMonthsAndNeedsAPicture) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"subscriptionBadge": {"staticAssetUrl": "https://s/1", "tenureMonths": 12.7}})",
         {"subscriber:Subscriber \u00B7 12mo"}},
        {R"({"metadata": {"subscriptionBadge": {"staticAssetUrl": "https://s/1", "tenureMonths": 0, "months": 3}}})",
         {"subscriber:Subscriber \u00B7 3mo"}},
        {R"({"subscriptionBadge": {"label": "Fan", "staticAssetUrl": "https://s/1"}})",
         {"subscriber:Fan"}},
        {R"({"subscriptionBadge": {"tenureMonths": 4}})", {}},
        {R"({"subscriptionBadge": 5, "metadata": {"subscriptionBadge": {"staticAssetUrl": "x"}}})", {}},
    };
    for (const auto& [author, badges] : cases) {
        EXPECT_EQ(shown(author), badges) << author;
    }
    const auto animated = read_orbisk_author_badges(read(
        R"({"subscriptionBadge": {"staticAssetUrl": "https://s/1", "animatedAssetUrl": "https://s/1.gif"}})"));
    EXPECT_EQ(animated.at(0).image, "https://s/1.gif");
}

TEST(OrbiskAuthorBadges, CatalogueAndChosenBadgesAreRankedAndCutToFive) {
    EXPECT_EQ(shown(R"({"badges": ["early-supporter"],
        "badgeDetails": [{"priority": 0, "badge": {"slug": "Early-Supporter",
                                                  "assets": {"static": "https://b/e.png"}}}]})"),
              (std::vector<std::string>{"early-supporter:Early Supporter:r"}));
    EXPECT_EQ(shown(R"({"metadata": {"badges": {"events": [{"id": "halloween", "source": "Event",
                                                             "icon": "https://b/h.png", "label": " Spooky "}],
                                                 "other": {"id": "quiet", "icon": "https://b/q.png"},
                                                 "slotted": {"id": "slot", "icon": "https://b/s.png",
                                                             "metadata": {"slot": 2}}}}})"),
              (std::vector<std::string>{"slot:Slot:r", "halloween:Spooky:r"}));
    EXPECT_EQ(shown(R"({"role": "owner", "userRoles": ["moderator", "vip", "gifter", "plenk"],
        "staffBadgeType": "staff-mirel",
        "subscriptionBadge": {"staticAssetUrl": "https://s/1"},
        "badges": [{"slug": "zeta", "icon": "https://z", "priority": -3},
                   {"id": "alpha", "url": "https://a", "priority": 0}]})"),
              // The five smallest (rank, label): zeta -3, alpha 0, broadcaster 0, Mirel 2,
              // moderator 10 (the subscriber's 35 is cut); alpha is the first of the smallest
              // rank 0 to 4, the rest go by the service order (a negative rank counts as 50).
              (std::vector<std::string>{"alpha:Alpha", "broadcaster:Broadcaster:r",
                                        "staff-mirel:Mirel:r", "moderator:Moderator:r",
                                        "zeta:Zeta:r"}));
}

TEST(OrbiskAuthorBadges, SlugsBecomeTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"early-supporter", "Early Supporter"}, {"__a--b__", "A B"}, {"élan_vital", "Élan Vital"},
        {"x2y", "X2y"}, {"", ""}, {"a.b", "A.B"}, {"sub_gifter", "Sub Gifter"},
        {"og-badge", "Og Badge"}, {"myBadge", "MyBadge"}, {"2024_champ", "2024 Champ"},
        {"it's", "It'S"}, {"a\tb", "A\tB"}, {"\u00dfa", "SSa"},
    };
    for (const auto& [slug, title] : cases) {
        EXPECT_EQ(title_from_slug(slug), title) << slug;
    }
}

}  // namespace
}  // namespace tandra::chat
