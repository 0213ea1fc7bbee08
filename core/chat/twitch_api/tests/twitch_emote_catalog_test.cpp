#include "chat/twitch_api/twitch_emote_catalog.h"

#include <gtest/gtest.h>

#include "chat/twitch_api/tests/twitch_stand_in.h"

namespace tandra::chat {
namespace {

using TwitchEmoteCatalogTest = testing::TwitchSuite;

TEST_F(TwitchEmoteCatalogTest, UserChannelAndGlobalEmotesWithTheirOwners) {
    server_->set_routes(R"({
        "GET /id/oauth2/validate": [200, "{\"user_id\":\"111\",\"login\":\"me\",\"scopes\":[\"user:read:emotes\"]}"],
        "GET /api/helix/chat/emotes/user?user_id=111&broadcaster_id=111": [200,
            "{\"data\":[{\"id\":\"1\",\"name\":\"a\",\"owner_id\":\"twitch\"},{\"id\":\"2\",\"name\":\"b\",\"owner_id\":\"\",\"broadcaster_id\":\"9\",\"format\":[\"static\",\"animated\"]},{\"name\":\"no id\"}],\"pagination\":{\"cursor\":\"c/1\"}}"],
        "GET /api/helix/chat/emotes/user?user_id=111&broadcaster_id=111&after=c%2F1": [200,
            "{\"data\":[{\"id\":\"3\",\"name\":\"c\",\"owner_id\":\"111\"},{\"id\":\"4\",\"name\":\"d\",\"owner_id\":\"0\"}],\"pagination\":{\"cursor\":\"\"}}"],
        "GET /api/helix/chat/emotes?broadcaster_id=111": [200, "{\"data\":[{\"id\":\"5\",\"name\":\"e\",\"emote_type\":\"subscriptions\"}]}"],
        "GET /api/helix/chat/emotes/global": [200, "{}"],
        "GET /api/helix/users?id=111&id=9": [200, "{\"data\":[{\"id\":\"111\",\"login\":\"me\"},{\"id\":\"9\",\"display_name\":\"Nine\",\"profile_image_url\":\"https://p/9\"}]}"]})");
    auto catalog = fetch_twitch_emote_catalog(*testing::TwitchSuite::client());
    ASSERT_TRUE(catalog.has_value()) << catalog.error();
    ASSERT_TRUE(catalog->user.has_value());
    EXPECT_EQ(*catalog->user, (std::vector<TwitchEmote>{{"1", "a", "", false, "twitch"},
                                                        {"2", "b", "", true, "9"},
                                                        {"3", "c", "", false, "111"},
                                                        {"4", "d", "", false, "0"}}));
    EXPECT_EQ(catalog->channel,
              (std::vector<TwitchEmote>{{"5", "e", "subscriptions", false, std::nullopt}}));
    EXPECT_TRUE(catalog->global.empty());
    EXPECT_EQ(catalog->owners,
              (std::vector<TwitchUser>{{"111", "me", std::nullopt}, {"9", "Nine", "https://p/9"}}));
}

TEST_F(TwitchEmoteCatalogTest, WithoutTheScopeNoUserEmotesAndAFailedListFailsTheWhole) {
    routes(R"("GET /api/helix/chat/emotes?broadcaster_id=111": [200, "{\"data\":[]}"],
        "GET /api/helix/chat/emotes/global": [200, "{\"data\":[{\"id\":\"6\",\"name\":\"f\"}]}"],
        "GET /api/helix/users?id=111": [500, "{}"])");
    auto catalog = fetch_twitch_emote_catalog(*testing::TwitchSuite::client());
    ASSERT_TRUE(catalog.has_value()) << catalog.error();
    EXPECT_FALSE(catalog->user.has_value());
    EXPECT_TRUE(catalog->owners.empty());  // the owners' lookup failed: left out
    EXPECT_EQ(catalog->global.size(), 1u);
    for (const std::string& request : api_requests()) {
        EXPECT_FALSE(request.starts_with("GET /helix/chat/emotes/user")) << request;
    }
    routes(R"("GET /api/helix/chat/emotes?broadcaster_id=111": [403, "{\"message\":\"no\"}"])");
    EXPECT_EQ(fetch_twitch_emote_catalog(*testing::TwitchSuite::client()).error(),
              "Twitch didn't allow that (no)");
}

}  // namespace
}  // namespace tandra::chat
