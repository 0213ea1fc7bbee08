// The service's live channels as raid targets: member rules, the own channel and the search left
// out, the offered order, linked accounts in both forms, and the avatar likeness.

#include "answers/live_records/raid_target_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"

namespace tandra {
namespace {

using json::testing::parsed;

std::optional<RaidTarget> read_target(std::string_view text, std::string_view own = "me",
                               std::string_view search = "") {
    return read_raid_target(parsed(text), own, search);
}

TEST(RaidTargets, MembersFollowTheNonBlankRule) {
    EXPECT_FALSE(read_target(R"({"username": "   "})"));
    const auto target = read_target(R"({"username": "ann", "displayName": "  ", "userId": "7",
        "category": "Chess", "title": "t", "viewerCount": 12})");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->display_name, "ann");
    EXPECT_EQ(target->id, "7");
    EXPECT_EQ(target->viewers, 12u);
    EXPECT_EQ(target->category, "Chess");
    for (const char* count : {"-3", "4.5", "\"12\""}) {
        EXPECT_EQ(read_target(std::string(R"({"username": "a", "viewerCount": )") + count + "}")->viewers,
                  0u)
            << count;
    }
}

TEST(RaidTargets, OnlyASecureAvatarAddressIsKept) {
    EXPECT_EQ(read_target(R"({"username": "a", "avatarUrl": "http://x/p.png",
                       "avatar": "https://x/q.png"})")->avatar, "");
    EXPECT_EQ(read_target(R"({"username": "a", "avatar": "https://x/q.png"})")->avatar, "https://x/q.png");
    EXPECT_EQ(read_target(R"({"username": "a", "avatarUrl": "HTTPS://x/q.png"})")->avatar, "");
}

TEST(RaidTargets, TheOwnChannelIsLeftOutUnderAsciiCase) {
    EXPECT_FALSE(read_target(R"({"username": "streamer"})", "StreamER"));
    EXPECT_TRUE(read_target(R"({"username": "streamer2"})", "StreamER"));
}

TEST(RaidTargets, TheSearchLooksInBothNamesAndTheCategory) {
    const std::string text = R"({"username": "ann", "displayName": "Ann", "category": "Speed Chess"})";
    EXPECT_TRUE(read_target(text, "me", "chess"));
    EXPECT_TRUE(read_target(text, "me", "an"));
    EXPECT_FALSE(read_target(text, "me", "go"));
}

TEST(RaidTargets, MoreViewersFirstThenTheNamesWithoutCase) {
    const auto targets = read_raid_targets(parsed(R"({"streams": [
        {"username": "b", "displayName": "b", "viewerCount": 10},
        {"username": "a", "displayName": "A", "viewerCount": 50},
        {"username": "me", "viewerCount": 90},
        {"username": "c", "displayName": "c", "viewerCount": 50}]})"),
                                           "me", "");
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].display_name, "A");
    EXPECT_EQ(targets[1].display_name, "c");
    EXPECT_EQ(targets[2].display_name, "b");
}

TEST(LinkedIdentities, TheServiceFormNeedsAnIdTheClientFormDoesNot) {
    const auto target = read_target(R"({"username": "a", "linkedPlatforms": [
        {"platform": "twitch", "login": "ann"},
        {"platform": "kick", "id": "9", "login": "ann_k"}, 5]})");
    ASSERT_EQ(target->linked.size(), 1u);
    EXPECT_EQ(target->linked[0].platform, "kick");
    EXPECT_EQ(target->linked[0].display_name, "ann_k");

    const auto client = read_client_linked_identity(parsed(R"({"platform": "twitch", "login": "ann"})"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->id, "");
    EXPECT_EQ(client->display_name, "ann");
    EXPECT_FALSE(read_client_linked_identity(parsed(R"({"platform": "twitch", "id": "1"})")));
    EXPECT_EQ(read_client_linked_identity(
                  parsed(R"({"platform": "x", "login": "l", "display_name": "Lee"})"))
                  ->display_name,
              "Lee");
}

TEST(AvatarLikeness, SameAddressesOrCloseHashes) {
    std::map<std::string, uint64_t, std::less<>> cache = {
        {"https://a", 0}, {"https://ten", 0x3ff}, {"https://eleven", 0x7ff}};
    const PictureHashLookup lookup = [&](std::string_view address) -> std::optional<uint64_t> {
        auto found = cache.find(address);
        if (found == cache.end()) return std::nullopt;
        return found->second;
    };
    int looked = 0;
    const PictureHashLookup counting = [&](std::string_view) -> std::optional<uint64_t> {
        ++looked;
        return std::nullopt;
    };
    EXPECT_EQ(avatar_likeness("https://x", "https://x", counting), AvatarLikeness::same);
    EXPECT_EQ(looked, 0);
    EXPECT_EQ(avatar_likeness("", "https://x", counting), AvatarLikeness::unknown);
    EXPECT_EQ(avatar_likeness("https://a", "https://missing", lookup), AvatarLikeness::unknown);
    EXPECT_EQ(avatar_likeness("https://a", "https://ten", lookup), AvatarLikeness::same);
    EXPECT_EQ(avatar_likeness("https://a", "https://eleven", lookup), AvatarLikeness::different);
}

}  // namespace
}  // namespace tandra
