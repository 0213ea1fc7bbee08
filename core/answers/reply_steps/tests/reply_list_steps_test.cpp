#include "answers/reply_steps/reply_list_steps.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra {
namespace {

TEST(ReplyListSteps, UnstartedResultsBecomeErrors) {
    std::vector<std::optional<json::Value>> results;
    results.emplace_back(json::Object{{"ok", json::Value(true)}});
    results.emplace_back(std::nullopt);
    results.emplace_back(json::Value());
    EXPECT_EQ(json::to_compact_text(json::Value(fill_unstarted_results(std::move(results)))),
              R"([{"ok":true},{"error":"not started"},null])");
    EXPECT_TRUE(fill_unstarted_results({}).empty());
}

TEST(ReplyListSteps, EmptyBoxArtBecomesAbsent) {
    std::vector<SearchedCategory> in = {
        {"1", "Chess", ""}, {"2", "Art", "https://x/art.png"}, {"3", "Music", std::nullopt}};
    std::vector<SearchedCategory> out = clear_empty_box_art(in);
    EXPECT_EQ(out, (std::vector<SearchedCategory>{{"1", "Chess", std::nullopt}, in[1], in[2]}));
    EXPECT_TRUE(clear_empty_box_art({}).empty());
}

RaidTarget target(std::string id, std::vector<LinkedAccount> linked) {
    RaidTarget t;
    t.id = std::move(id);
    t.linked = std::move(linked);
    return t;
}

TEST(ReplyListSteps, RaidTargetsNeedPlatformAndChannelExactly) {
    std::vector<RaidTarget> in = {
        target("match", {{"kick", "", "other", ""}, {"twitch", "", "alice", ""}}),
        target("name only", {{"kick", "", "alice", ""}}),
        target("key only", {{"twitch", "", "bob", ""}}),
        target("case", {{"Twitch", "", "alice", ""}, {"twitch", "", "Alice", ""}}),
        target("none", {}),
        target("twice", {{"twitch", "", "alice", ""}, {"twitch", "", "alice", ""}}),
    };
    std::vector<RaidTarget> out = raid_targets_on_channel(in, "twitch", "alice");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, "match");
    EXPECT_EQ(out[1].id, "twice");
    EXPECT_TRUE(raid_targets_on_channel({}, "twitch", "alice").empty());
}

TEST(ReplyListSteps, NamesNotHeld) {
    const std::vector<std::string> names = {"ann", "bo", "ann", "cy", "Bo"};
    EXPECT_EQ(names_not_held(names, {}), names);
    const std::vector<std::string> held = {"ann", "bo"};
    EXPECT_EQ(names_not_held(names, held), (std::vector<std::string>{"cy", "Bo"}));
    EXPECT_TRUE(names_not_held({}, held).empty());
}

}  // namespace
}  // namespace tandra
