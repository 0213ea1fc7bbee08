#include <gtest/gtest.h>

#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/youtube_moderation.h"

namespace tandra::chat {
namespace {

using testing::Route;

const std::string make_ban = "POST /youtube/v3/liveChat/bans?part=snippet";
const std::string lift_ban1 = "DELETE /youtube/v3/liveChat/bans?id=ban1";

json::Value refusal(const std::string& reason) {
    return json::Value(json::Object{
        {"error", json::Value(json::Object{
                      {"message", "no"},
                      {"errors", json::Value(json::Array{json::Value(json::Object{{"reason", reason}})})}})}});
}

class YouTubeModeration : public testing::YouTubeStandIn {};

TEST_F(YouTubeModeration, OnlyBansTheStudioMadeCanBeLifted) {
    auto yt = client();
    auto unknown = lift_ban(*yt, "UCx");
    EXPECT_EQ(unknown.error(), youtube_unknown_ban_text);
    EXPECT_TRUE(seen().empty());

    answer({{make_ban, 200, parsed(R"({"id":"ban1"})")}, {lift_ban1, 204, ""}});
    ASSERT_TRUE(ban_user(*yt, "chat1", "UCx", false, 0).has_value());
    EXPECT_EQ(parsed(server_->requests()[0].body),
              parsed(R"({"snippet":{"liveChatId":"chat1","type":"permanent","bannedUserDetails":{"channelId":"UCx"}}})"));
    ASSERT_TRUE(lift_ban(*yt, "UCx").has_value());
    EXPECT_EQ(seen(), (std::vector<std::string>{make_ban, lift_ban1}));
    EXPECT_FALSE(yt->ban_record("UCx").has_value());
}

TEST_F(YouTubeModeration, AnEndedTimeoutIsForgottenWithoutARequest) {
    answer({{make_ban, 200, parsed(R"({"id":"ban1"})")}});
    auto yt = client();
    ASSERT_TRUE(ban_user(*yt, "chat1", "UCx", true, 0).has_value());
    server_->forget_requests();
    ASSERT_TRUE(lift_ban(*yt, "UCx").has_value());
    EXPECT_TRUE(seen().empty());
    EXPECT_FALSE(yt->ban_record("UCx").has_value());
}

TEST_F(YouTubeModeration, ATimeoutYouTubeWontLiftIsSwappedForABanThatIsLifted) {
    answer({{make_ban, 200, parsed(R"({"id":"ban1"})")}, {lift_ban1, 404, refusal("liveChatBanNotFound")}});
    auto yt = client();
    ASSERT_TRUE(ban_user(*yt, "chat1", "UCx", true, 61).has_value());
    // The swapped ban (YouTube gives it the same id here) is refused too: the user is told to
    // choose Unban again, and the permanent ban stays remembered for that.
    auto first = lift_ban(*yt, "UCx");
    EXPECT_EQ(first.error(),
              "To lift the timeout early Studio swapped it for a ban, and YouTube didn't lift that "
              "(YouTube didn't offer that). Choose Unban again to lift it");
    ASSERT_TRUE(yt->ban_record("UCx").has_value());
    EXPECT_FALSE(yt->ban_record("UCx")->expires.has_value());
    const auto requests = server_->requests();
    EXPECT_EQ(parsed(requests[2].body),
              parsed(R"({"snippet":{"liveChatId":"chat1","type":"permanent","bannedUserDetails":{"channelId":"UCx"}}})"));

    answer({{lift_ban1, 204, ""}});
    ASSERT_TRUE(lift_ban(*yt, "UCx").has_value());
    EXPECT_FALSE(yt->ban_record("UCx").has_value());
}

TEST_F(YouTubeModeration, ARefusedSwapSaysWhenTheTimeoutEnds) {
    answer({{make_ban, 200, parsed(R"({"id":"ban1"})")}, {lift_ban1, 400, refusal("invalidLiveChatBanId")}});
    auto yt = client();
    ASSERT_TRUE(ban_user(*yt, "chat1", "UCx", true, 600).has_value());
    answer({{make_ban, 403, refusal("forbidden")}, {lift_ban1, 400, refusal("invalidLiveChatBanId")}});
    auto lifted = lift_ban(*yt, "UCx");
    EXPECT_EQ(lifted.error(),
              "YouTube wouldn't lift the timeout early (YouTube didn't allow that: no). The timeout ends "
              "by itself in about 10 minutes");
}

TEST(YouTubeTimeoutNote, NamesTheTimeLeftRoughly) {
    const std::pair<uint64_t, std::string> cases[] = {
        {59, "in under a minute"},     {60, "in about 1 minute"},  {61, "in about 2 minutes"},
        {12'000, "in about 3 hours"}, {219'600, "in about 3 days"}, {5'399, "in about 90 minutes"},
    };
    for (const auto& [seconds, when] : cases) {
        EXPECT_EQ(timeout_end_note(seconds), "The timeout ends by itself " + when) << seconds;
    }
}

}  // namespace
}  // namespace tandra::chat
