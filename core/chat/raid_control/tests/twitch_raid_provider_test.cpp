#include <gtest/gtest.h>

#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_texts.h"
#include "chat/raid_control/tests/fake_connections.h"
#include "chat/twitch_api/tests/twitch_stand_in.h"

namespace tandra::chat {
namespace {

constexpr int64_t twitch_now_ms = 1'800'000'000'000;

// Twitch's API on the tests' HTTPS stand-in, reached through the client of a scripted open
// Twitch connection.
class TwitchRaids : public testing::TwitchSuite {
  protected:
    std::shared_ptr<RaidProvider> provider() {
        return make_twitch_raid_provider([this] { return connections_; }, [] { return twitch_now_ms; });
    }
    void connect(std::vector<std::string> scopes) {
        connections_->twitch = std::make_shared<TwitchClient>(
            hosts(), "clientid", TwitchTokens{"old", "r1", {}, std::move(scopes)});
    }
    static RaidRequest request(std::string login, std::string id = "") {
        RaidTarget target;
        target.login = login;
        target.display_name = login;
        target.id = std::move(id);
        return RaidRequest{"twitch", target, "a message", true, 20};
    }

    std::shared_ptr<testing::FakeConnections> connections_ = std::make_shared<testing::FakeConnections>();
};

TEST_F(TwitchRaids, WithoutATwitchConnectionOnlyTheLocalAnswersWork) {
    routes("");
    auto twitch = provider();
    const RaidError sign_in = raid_error(RaidErrorKind::sign_in, "Sign in with Twitch first (Destinations)");
    EXPECT_EQ(twitch->search("pal").error(), sign_in);
    EXPECT_EQ(twitch->start(request("pal", "222"), std::nullopt, false, 0).error(), sign_in);
    EXPECT_EQ(twitch->cancel().error(), sign_in);
    EXPECT_EQ(twitch->live_candidates(request("pal").target).error(), sign_in);
    EXPECT_FALSE(twitch->lookup("222", "pal"));

    EXPECT_EQ(twitch->options()->countdown_seconds, 90u);
    EXPECT_FALSE(twitch->options()->send_now_supported);
    EXPECT_EQ(twitch->send_now(PlatformRaid{}).error().kind, RaidErrorKind::unsupported);
    EXPECT_TRUE(twitch->find_same(ChatPlatform::orbisk, request("pal").target)->empty());
    EXPECT_EQ(*twitch->recent(), std::nullopt);
    EXPECT_TRUE(api_requests().empty());
}

TEST_F(TwitchRaids, ARaidNeedsTheRaidScopeInFull) {
    routes("");
    connect({"channel:manage:raids:extra", "chat:read"});
    auto refused = provider()->start(request("pal", "222"), std::nullopt, false, 0);
    EXPECT_EQ(refused.error().kind, RaidErrorKind::sign_in);
    EXPECT_TRUE(refused.error().message.starts_with("This Twitch sign-in can't start raids."));
    EXPECT_TRUE(api_requests().empty());
}

TEST_F(TwitchRaids, ATargetWithoutIdIsFoundLiveByItsLogin) {
    routes(R"("GET /api/helix/search/channels?query=pal&live_only=true&first=20": [200,
                 "{\"data\":[{\"id\":\"222\",\"broadcaster_login\":\"Pal\",\"display_name\":\"Pal\",\"is_live\":true}]}"],
              "POST /api/helix/raids?from_broadcaster_id=111&to_broadcaster_id=222": [200, "{}"],
              "GET /api/helix/search/channels?query=gone&live_only=true&first=20": [200, "{\"data\":[]}"])");
    connect({"channel:manage:raids"});
    auto raid = provider()->start(request("pal"), "ignored", true, 20);
    ASSERT_TRUE(raid) << raid.error().message;
    EXPECT_EQ(raid->target.id, "222");
    EXPECT_EQ(raid->ends_at_ms, twitch_now_ms + 90000);  // Twitch's own countdown, whatever was asked
    EXPECT_EQ(raid->platform, ChatPlatform::twitch);
    EXPECT_EQ(raid->message, std::nullopt);
    const auto seen = api_requests();
    EXPECT_NE(std::ranges::find(seen, "POST /helix/raids?from_broadcaster_id=111&to_broadcaster_id=222"),
              seen.end());

    EXPECT_EQ(provider()->start(request("gone"), std::nullopt, false, 0).error(),
              raid_error(RaidErrorKind::refused, "gone isn't live on Twitch right now"));
}

}  // namespace
}  // namespace tandra::chat
