#include <gtest/gtest.h>

#include "chat/twitch_api/tests/twitch_stand_in.h"
#include "chat/twitch_api/twitch_channel_requests.h"
#include "chat/twitch_api/twitch_raid_targets.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using TwitchRequests = testing::TwitchSuite;

TEST_F(TwitchRequests, RaidTargetsAreCheckedBeforeAnyRaidIsSent) {
    routes("");
    auto client = testing::TwitchSuite::client();
    EXPECT_EQ(start_twitch_raid(*client, "   ").error(), "Choose a channel to raid");
    EXPECT_EQ(start_twitch_raid(*client, "111").error(), "You can't raid your own channel");
    EXPECT_TRUE(api_requests().empty());
    start_twitch_raid(*client, " 111");  // not the own id byte for byte: sent
    EXPECT_EQ(api_requests(), (std::vector<std::string>{
                                  "POST /helix/raids?from_broadcaster_id=111&to_broadcaster_id=%20111"}));
}

TEST_F(TwitchRequests, RaidAnswersBecomeTheUsersTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([200, "{}"])", ""},
        {R"([403, "{}"])", "Twitch didn't allow that"},
        {R"([401, "{}"])", "Twitch didn't allow that"},
        {R"([403, "{\"message\":\"no\"}"])", "Twitch didn't allow that (no)"},
        {R"([409, "{}"])", "Twitch already has a raid counting down for this channel"},
        {R"([429, "{}"])", "Twitch asked to slow down: too many raids in a short time"},
        {R"([418, ""])", "Twitch said 418"},
        {R"([422, "{\"message\":\"Cannot raid\"}"])", "Cannot raid"},
    };
    for (const auto& [answer, text] : cases) {
        routes(std::string(R"("POST /api/helix/raids?from_broadcaster_id=111&to_broadcaster_id=222": )") +
               answer + R"(, "POST /id/oauth2/token": [200, "{\"access_token\":\"old\"}"])");
        auto client = testing::TwitchSuite::client();
        auto result = start_twitch_raid(*client, "222");
        SCOPED_TRACE(answer);
        EXPECT_EQ(result ? std::string() : result.error(), text);
    }
    routes(R"("DELETE /api/helix/raids?broadcaster_id=111": [404, "{}"])");
    EXPECT_EQ(cancel_twitch_raid(*client()).error(),
              "Twitch has no raid counting down (it may have gone out already)");
}

TEST_F(TwitchRequests, TheStreamKeyMustBeANonEmptyText) {
    routes(R"("GET /api/helix/streams/key?broadcaster_id=111": [200, "{\"data\":[{\"stream_key\":\"live_1\"}]}"])");
    EXPECT_EQ(twitch_stream_key(*client()).value(), "live_1");
    routes(R"("GET /api/helix/streams/key?broadcaster_id=111": [200, "{\"data\":[{\"stream_key\":\"\"}]}"])");
    EXPECT_EQ(twitch_stream_key(*client()).error(), "Twitch didn't send the stream key");
}

TEST_F(TwitchRequests, CategorySearchKeepsOnlyNamedCategoriesAndABlankQueryAsksNothing) {
    routes(R"("GET /api/helix/search/categories?query=just%20chat&first=20": [200,
        "{\"data\":[{\"id\":\"1\",\"name\":\"Just Chatting\",\"box_art_url\":\"https://b/1.jpg\"},
                   {\"id\":\"2\"}, {\"id\":\"\",\"name\":\"x\"}, {\"id\":\"3\",\"name\":\"Art\"}]}"])");
    auto client = testing::TwitchSuite::client();
    EXPECT_TRUE(search_twitch_categories(*client, "   ").value().empty());
    EXPECT_TRUE(api_requests().empty());
    auto found = search_twitch_categories(*client, " just chat ").value();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Just Chatting");
    EXPECT_EQ(found[0].art, "https://b/1.jpg");
    EXPECT_EQ(found[1].id, "3");
    EXPECT_EQ(found[1].art, "");
}

TEST_F(TwitchRequests, TheChannelUpdateBodyHoldsOnlyWhatIsGiven) {
    EXPECT_EQ(json::to_compact_text(twitch_channel_update_body({}, {}, {})), "{}");
    EXPECT_EQ(json::to_compact_text(twitch_channel_update_body("T", "9", std::vector<std::string>{"a"})),
              R"({"game_id":"9","tags":["a"],"title":"T"})");
    routes(R"("PATCH /api/helix/channels?broadcaster_id=111": [204, ""])");
    auto client = testing::TwitchSuite::client();
    EXPECT_EQ(set_twitch_category(*client, " ").error(), "Pick a category");
    ASSERT_TRUE(set_twitch_category(*client, "509658").has_value());
    const auto seen = server_->requests().back();
    EXPECT_EQ(seen.body, R"({"game_id":"509658"})");
    EXPECT_EQ(testing::seen_header(seen, "content-type"), "application/json");
}

TEST_F(TwitchRequests, OneLiveChannelIsFoundByIdOrLowerCasedLoginButNeverTheOwnOne) {
    routes(R"("GET /api/helix/streams?user_login=somebody&type=live": [200,
        "{\"data\":[{\"user_id\":\"5\",\"user_login\":\"somebody\",\"viewer_count\":7}]}"],
        "GET /api/helix/users?id=5": [200, "{\"data\":[{\"id\":\"5\",\"profile_image_url\":\"https://p/5\"}]}"],
        "GET /api/helix/streams?user_id=111&type=live": [200,
        "{\"data\":[{\"user_id\":\"111\",\"user_login\":\"me\"}]}"])");
    auto client = testing::TwitchSuite::client();
    EXPECT_FALSE(find_live_twitch_channel(*client, " ", "").value().has_value());
    EXPECT_TRUE(api_requests().empty());
    auto found = find_live_twitch_channel(*client, "", "SomeBody ").value();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->display_name, "somebody");
    EXPECT_EQ(found->avatar, "https://p/5");
    EXPECT_EQ(found->viewers, 7u);
    EXPECT_FALSE(find_live_twitch_channel(*client, "111", "").value().has_value());
}

TEST_F(TwitchRequests, SearchCandidatesDropOfflineAndOwnChannelsAndSortStablyByViewers) {
    routes(R"("GET /api/helix/search/channels?query=cat&live_only=true&first=20": [200,
        "{\"data\":[{\"id\":\"1\",\"broadcaster_login\":\"a\",\"thumbnail_url\":\"https://t/1\"},
                   {\"id\":\"2\",\"broadcaster_login\":\"b\",\"is_live\":false},
                   {\"id\":\"3\",\"broadcaster_login\":\"c\"},
                   {\"id\":\"111\",\"broadcaster_login\":\"me\"},
                   {\"id\":\"4\",\"broadcaster_login\":\"d\"}]}"],
        "GET /api/helix/streams?user_id=1&user_id=3&user_id=4&type=live": [200,
        "{\"data\":[{\"user_id\":\"3\",\"viewer_count\":50},{\"user_id\":\"4\",\"viewer_count\":9},
                   {\"user_id\":\"1\",\"viewer_count\":9}]}"])");
    auto cards = list_twitch_raid_targets(*client(), "cat").value();
    std::vector<std::string> order;
    for (const RaidTarget& card : cards) {
        order.push_back(card.login);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "d"}));
    EXPECT_EQ(cards[1].avatar, "https://t/1");
}

TEST_F(TwitchRequests, WithoutACategoryTheCandidateListIsEmptyAfterOneRequest) {
    routes(R"("GET /api/helix/channels?broadcaster_id=111": [200, "{\"data\":[{\"game_id\":\"\"}]}"])");
    EXPECT_TRUE(list_twitch_raid_targets(*client(), " ").value().empty());
    EXPECT_EQ(api_requests(), (std::vector<std::string>{"GET /helix/channels?broadcaster_id=111"}));
}

TEST_F(TwitchRequests, NameMatchesListStreamMatchesFirstAndMergeTheSearchResults) {
    routes(R"("GET /api/helix/streams?user_login=coolguy&user_login=coolguy_tv&type=live&first=100": [200,
        "{\"data\":[{\"user_id\":\"7\",\"user_login\":\"coolguy\"}]}"],
        "GET /api/helix/search/channels?query=coolguy&live_only=true&first=20": [200,
        "{\"data\":[{\"id\":\"8\",\"broadcaster_login\":\"coolguy2\",\"thumbnail_url\":\"https://t/8\"},
                   {\"id\":\"7\",\"broadcaster_login\":\"coolguy\",\"thumbnail_url\":\"https://t/7\"}]}"])");
    auto cards =
        find_twitch_raid_targets_by_name(*client(), {{"coolguy", "coolguy_tv"}, "coolguy"}).value();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].id, "7");
    EXPECT_EQ(cards[0].avatar, "https://t/7");
    EXPECT_EQ(cards[1].id, "8");

    server_->forget_requests();
    find_twitch_raid_targets_by_name(*client(), {{}, "ab"});
    EXPECT_TRUE(api_requests().empty());
}

}  // namespace
}  // namespace tandra::chat
