#include "chat/lists/platform_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using ::testing::ElementsAre;

json::Array answer(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value && value->if_array()) << text;
    return value && value->if_array() ? *value->if_array() : json::Array();
}

TEST(PlatformRecords, TwitchUsersCategoriesAndEmotes) {
    EXPECT_THAT(read_list(answer(R"([
        {"id":"1","display_name":"","login":"luna","profile_image_url":"https://a"},
        {"id":"2"}, {"id":"","login":"x"}, {"id":"3","display_name":"Zed","login":"zed",
        "profile_image_url":""}, "odd"])"),
                          read_twitch_user),
                ElementsAre(TwitchUser{"1", "luna", "https://a"}, TwitchUser{"2", "", std::nullopt},
                            TwitchUser{"3", "Zed", std::nullopt}));
    EXPECT_THAT(read_list(answer(R"([{"id":"9","name":"Chess","box_art_url":"b"},{"id":"8"}])"),
                          read_twitch_category),
                ElementsAre(PlatformCategory{"9", "Chess", "b"}));
    EXPECT_THAT(read_list(answer(R"([
            {"id":"e1","name":"A","format":["static","animated"],"owner_id":"","broadcaster_id":"b"},
            {"id":"e2","name":"B","format":"animated","emote_type":"follower"},
            {"id":"e3","name":"C","owner_id":"o"}, {"id":"e4"}])"),
                          read_twitch_emote),
                ElementsAre(TwitchEmote{"e1", "A", "", true, "b"},
                            TwitchEmote{"e2", "B", "follower", false, std::nullopt},
                            TwitchEmote{"e3", "C", "", false, "o"}));
}

TEST(PlatformRecords, BadgesAndKickSubscriptions) {
    const TwitchBadgeCatalogue catalogue = {{{"subscriber", "12"}, {"1-Year Sub", "https://s"}},
                                            {{"vip", "1"}, {"VIP", ""}}};
    const auto reader = [&](const json::Value& e) { return read_twitch_chat_badge(e, catalogue); };
    EXPECT_THAT(read_list(answer(R"([{"set_id":"subscriber","id":"12"},{"set_id":"vip","id":"1"},
                                     {"set_id":"partner"},{"id":"1"}])"),
                          reader),
                ElementsAre(ChatBadge{"subscriber", "1-Year Sub", "https://s", false},
                            ChatBadge{"vip", "VIP", std::nullopt, false},
                            ChatBadge{"partner", "partner", std::nullopt, false}));

    std::set<std::pair<std::string, int64_t>> subscribed;
    for (const json::Value& element : answer(R"([
            {"event":"chat.message.sent","version":1,"broadcaster_user_id":7},
            {"event":"channel.followed","version":1,"broadcaster_user_id":8},
            {"event":"kicks.gifted","version":1,"broadcaster_user_id":"8"},
            {"event":"moderation.banned","version":"1"},
            {"event":"","version":2}, {"version":1}])")) {
        read_kick_subscription(element, 7, subscribed);
    }
    EXPECT_EQ(subscribed, (std::set<std::pair<std::string, int64_t>>{
                              {"chat.message.sent", 1}, {"kicks.gifted", 1}, {"", 2}}));
}

TEST(PlatformRecords, YouTubeOwncastAndTheRest) {
    const json::Array items = answer(R"([{"id":"skip","snippet":{"title":"t"}},{"id":"nosnippet"},
        {"id":"b","snippet":{}},{"id":"c","snippet":{"liveChatId":"l","title":"T","channelId":"ch"}}])");
    EXPECT_THAT(
        read_list(items, [](const json::Value& e) { return read_youtube_broadcast(e, "skip"); }),
        ElementsAre(YouTubeBroadcast{"b", "", "", ""}, YouTubeBroadcast{"c", "l", "T", "ch"}));
    EXPECT_THAT(read_list(answer(R"([{"id":"1","snippet":{"assignable":true,"title":"Film"}},
        {"id":"2","snippet":{"assignable":"true","title":"X"}},{"id":"3","snippet":{"title":"Y"}},
        {"id":"4","snippet":{"assignable":false,"title":"Z"}}])"),
                          read_youtube_category),
                ElementsAre(std::pair<std::string, std::string>{"1", "Film"}));
    const json::Array streams = answer(R"([{"cdn":{"ingestionInfo":{"streamName":"key1"}}},
        {"cdn":{"ingestionInfo":{"streamName":"key"}},"id":"s"}])");
    EXPECT_FALSE(is_stream_with_key(streams[0], "key"));
    EXPECT_TRUE(is_stream_with_key(streams[1], "key"));

    EXPECT_THAT(
        read_list(answer(R"([{"name":"a","url":"//img/a.png"},{"name":"b","url":"httpx"},
        {"name":"","url":"c.gif"},{"name":"d"}])"),
                  [](const json::Value& e) { return read_owncast_emoji(e, "https://oc.example"); }),
        ElementsAre(OwncastEmoji{"a", "https://oc.example/img/a.png"}, OwncastEmoji{"b", "httpx"},
                    OwncastEmoji{"", "https://oc.example/c.gif"}));

    const json::Array changes = answer(R"([{"key":"emotes"},{"key":"Emotes"},{"key":5}])");
    EXPECT_TRUE(is_emote_change(changes[0]));
    EXPECT_FALSE(is_emote_change(changes[1]));
    EXPECT_FALSE(is_emote_change(changes[2]));
    const json::Array users = answer(R"([{"displayName":"Ann","username":"ann"},
        {"displayName":"","username":"bob"},{"username":""}])");
    EXPECT_EQ(read_service_user_name(users[0]), "Ann");
    EXPECT_EQ(read_service_user_name(users[1]), "bob");
    EXPECT_EQ(read_service_user_name(users[2]), std::nullopt);
    EXPECT_THAT(text_list(answer(R"(["a",1,null,"b"])")), ElementsAre("a", "b"));
    EXPECT_THAT(number_list(answer(R"([1,-2,3.5,"4",5])")), ElementsAre(1u, 5u));
}

}  // namespace
}  // namespace tandra::chat
