#include "chat/lists/chat_orderings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> names_of(const std::vector<ServiceBadge>& badges) {
    std::vector<std::string> out;
    for (const ServiceBadge& badge : badges) {
        out.push_back(badge.name);
    }
    return out;
}

TEST(ChatOrderings, PlatformNames) {
    EXPECT_THAT(sorted_platform_names({"twitch", "orbisk", "kick", "twitch"}),
                ElementsAre("orbisk", "kick", "twitch"));
    EXPECT_THAT(sorted_platform_names({"youtube", "Orbisk", "orbisk", "rumble", "owncast"}),
                ElementsAre("orbisk", "Orbisk", "owncast", "rumble", "youtube"));
}

TEST(ChatOrderings, Badges) {
    struct WeightCase {
        int64_t priority;
        std::string name;
        uint64_t weight;
    };
    const WeightCase cases[] = {
        {3, "team", 3},          {120, "moderator", 11}, {120, "Moderator", 50},
        {120, "team-leads", 90}, {120, "teams", 50},     {-1, "broadcaster", 10},
        {120, "mod", 11},        {7, "subscriber", 12},  {0, "x", 0},
    };
    for (const WeightCase& c : cases) {
        EXPECT_EQ(badge_weight({c.name, "", "", c.priority}), c.weight) << c.name;
    }

    std::vector<ServiceBadge> visible = {
        {"b5", "", "b", 5}, {"B1", "", "B", 1}, {"a1", "", "a", 1}};
    sort_visible_badges(visible);
    EXPECT_THAT(names_of(visible), ElementsAre("a1", "B1", "b5"));

    const std::vector<ServiceBadge> inventory = {{"fan", "", "", 120},        {"vip", "", "", 2},
                                                 {"lead", "", "", 2},         {"mod", "", "", 120},
                                                 {"subscriber", "", "", 120}, {"neg", "", "", -1},
                                                 {"team", "", "", 120},       {"first", "", "", 0}};
    EXPECT_THAT(names_of(role_badges_by_priority(inventory)), ElementsAre("first", "vip", "lead"));
    EXPECT_THAT(names_of(remaining_badges(inventory, "first")),
                ElementsAre("vip", "lead", "mod", "fan", "neg", "team"));
    EXPECT_TRUE(role_badges_by_priority({{"fan", "", "", 9}, {"neg", "", "", -3}}).empty());
}

TEST(ChatOrderings, CandidatesEventsGroupsAndHits) {
    struct Candidate {
        std::string id;
        uint64_t viewers;
    };
    std::vector<Candidate> candidates = {{"a", 0}, {"b", 250}, {"c", 250}};
    sort_by_viewers(candidates);
    EXPECT_EQ(candidates[0].id + candidates[1].id + candidates[2].id, "bca");

    std::vector<ChatEvent> events(3);
    events[0].ts = 5;
    events[0].text = "late";
    events[1].ts = 1;
    events[1].text = "first";
    events[2].ts = 5;
    events[2].text = "later";
    sort_events_by_time(events);
    EXPECT_EQ(events[0].text + events[1].text + events[2].text, "firstlatelater");

    const std::map<std::string, std::string, std::less<>> channels = {
        {"1", "zed"}, {"2", "Alpha"}, {"3", ""}};
    std::vector<std::string> keys = {owner_name_key(channels, "1"), owner_name_key(channels, "9"),
                                     owner_name_key(channels, "2"), owner_name_key(channels, "3")};
    std::ranges::stable_sort(keys);
    EXPECT_THAT(keys, ElementsAre("alpha", "unlocked", "unlocked", "zed"));
    EXPECT_TRUE(case_insensitive_less("Alpha", "beta"));

    std::vector<GradedHit> hits = {{2, 0}, {0, 1}, {2, 2}};
    sort_search_hits(hits);
    EXPECT_EQ(hits[0].position * 100 + hits[1].position * 10 + hits[2].position, 102u);
}

TEST(ChatOrderings, PickerPlatformsAndTrims) {
    const auto state = [](std::string_view t) {
        return json::Value(json::Object{{"t", json::Value(t)}});
    };
    const std::vector<std::pair<std::string, json::Value>> connections = {
        {"twitch", state("live")},        {"orbisk", state("connecting")},
        {"kick", state("retrying")},      {"kick", state("live")},
        {"youtube", state("stopped")},    {"rumble", state("live")},
        {"owncast", json::Value("live")}, {"mixer", state("live")}};
    EXPECT_THAT(picker_platforms(connections, {"rumble"}), ElementsAre("orbisk", "kick", "twitch"));
    EXPECT_THAT(picker_platforms(connections, {"rumble", "kick"}), ElementsAre("orbisk", "twitch"));

    EXPECT_EQ(emote_code_trim(":Kappa:"), "Kappa");
    EXPECT_EQ(emote_code_trim(" (Kappa), "), "Kappa");
    EXPECT_EQ(punctuation_trim(":Kappa:"), ":Kappa:");
    EXPECT_EQ(punctuation_trim("\"hi!\""), "hi");
    EXPECT_EQ(emote_code_trim("::"), "");
    EXPECT_EQ(punctuation_trim("a.b"), "a.b");
}

}  // namespace
}  // namespace tandra::chat
