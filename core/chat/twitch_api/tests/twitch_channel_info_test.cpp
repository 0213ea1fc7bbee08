#include "chat/twitch_api/twitch_channel_info.h"

#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/twitch_api/tests/twitch_stand_in.h"
#include "chat/twitch_api/twitch_channel_requests.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using TwitchChannelInfoTest = testing::TwitchSuite;

json::Value channel_json(std::string_view text) {
    return json::parse_json_value(text).value();
}

TEST_F(TwitchChannelInfoTest, TheChannelIsReadWithItsLiveStateAndTheCountKeptOnTheBus) {
    routes(R"("GET /api/helix/channels?broadcaster_id=111": [200,
        "{\"data\":[{\"broadcaster_login\":\"me\",\"title\":\"Hi\",\"game_id\":\"7\",\"tags\":[1,\"a\",\"b\"]}]}"],
        "GET /api/helix/streams?user_id=111": [200, "{\"data\":[{\"type\":\"live\",\"viewer_count\":\"12\"}]}"])");
    auto client = testing::TwitchSuite::client();
    auto info = fetch_twitch_channel_info(*client);
    ASSERT_TRUE(info.has_value()) << info.error();
    EXPECT_EQ(*info, (TwitchChannelInfo{
                         "me", "Hi", TwitchChannelCategory{"7", "", ""}, {"a", "b"}, true, 12}));
    ChatBus bus;
    EXPECT_EQ(refresh_twitch_viewer_count(*client, bus), 12u);
    EXPECT_EQ(bus.viewer_counts_snapshot().size(), 1u);

    routes(
        R"("GET /api/helix/channels?broadcaster_id=111": [200, "{\"data\":[{\"game_id\":\"\",\"game_name\":\"x\"}]}"],
        "GET /api/helix/streams?user_id=111": [200, "{\"data\":[{\"type\":\"rerun\",\"viewer_count\":5}]}"])");
    info = fetch_twitch_channel_info(*client);
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->live);
    EXPECT_EQ(info->category, std::nullopt);
    EXPECT_EQ(refresh_twitch_viewer_count(*client, bus), std::nullopt);
    EXPECT_TRUE(bus.viewer_counts_snapshot().empty());

    routes(R"("GET /api/helix/channels?broadcaster_id=111": [200, "{\"data\":[]}"])");
    server_->forget_requests();
    EXPECT_EQ(fetch_twitch_channel_info(*client).error(), "Twitch didn't send the channel");
    EXPECT_EQ(api_requests(), std::vector<std::string>{"GET /helix/channels?broadcaster_id=111"});
}

TEST_F(TwitchChannelInfoTest, ChannelEntriesComeFromStreamsAndSearchResults) {
    const auto stream = read_twitch_channel_entry(channel_json(
        R"({"user_id":"1","user_login":"a","user_name":"","thumbnail_url":"t","viewer_count":-3})"));
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->display_name, "a");
    EXPECT_EQ(stream->thumbnail_url, "");
    EXPECT_EQ(stream->viewer_count, 0u);
    const auto search = read_twitch_channel_entry(channel_json(
        R"({"id":"2","broadcaster_login":"b","display_name":"B","thumbnail_url":"t","viewer_count":"1x"})"));
    ASSERT_TRUE(search.has_value());
    EXPECT_EQ(*search, (TwitchChannelEntry{"2", "b", "B", "t", "", "", {}, 0}));
    EXPECT_EQ(read_twitch_channel_entry(channel_json(R"({"id":"3"})")), std::nullopt);
}

TEST_F(TwitchChannelInfoTest, TagsAreCleanedAndEveryChangeIsTold) {
    std::vector<std::string> many = {"  Speed Run ", "speedrun", "!!!", std::string(26, 'a'),
                                     "日本語"};
    for (int i = 0; i < 10; ++i) {
        many.push_back("t" + std::to_string(i));
    }
    const TwitchTags cleaned = normalize_twitch_tags(many);
    EXPECT_EQ(cleaned.tags, (std::vector<std::string>{"SpeedRun", "日本語", "t0", "t1", "t2", "t3",
                                                      "t4", "t5", "t6", "t7"}));
    EXPECT_EQ(cleaned.notices,
              (std::vector<std::string>{
                  "tag 'Speed Run' sent as 'SpeedRun'",
                  "tag '!!!' left out: Twitch takes letters and numbers only",
                  "tag '" + std::string(26, 'a') + "' left out: Twitch takes 25 characters at most",
                  "tag 't8' left out: Twitch takes 10 tags at most",
                  "tag 't9' left out: Twitch takes 10 tags at most"}));

    routes(R"("PATCH /api/helix/channels?broadcaster_id=111": [204, ""])");
    auto client = testing::TwitchSuite::client();
    const std::string longest(140, 'x');
    const struct {
        std::optional<std::string> title;
        std::optional<std::string> category;
        std::optional<std::vector<std::string>> tags;
        std::string result;  // the body sent, or the refusal
    } cases[] = {
        {"  " + longest + " ", std::nullopt, std::nullopt, R"({"title":")" + longest + R"("})"},
        {std::string(141, 'x'), std::nullopt, std::nullopt,
         "Twitch titles are at most 140 characters"},
        {"   ", std::nullopt, std::nullopt, "Twitch needs a title"},
        {"ok", " ", std::nullopt, "Pick a category"},
        {std::nullopt, std::nullopt, std::vector<std::string>{}, R"({"tags":[]})"},
        {std::nullopt, std::nullopt, std::nullopt, "Nothing to change on Twitch"},
    };
    for (const auto& c : cases) {
        server_->forget_requests();
        auto done = update_twitch_channel(*client, c.title, c.category, c.tags);
        std::string result = done ? std::string() : done.error();
        for (const auto& request : server_->requests()) {
            if (request.method == "PATCH") {
                result = request.body;
            }
        }
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(TwitchChannelInfoTest, StreamKeysFromStoredTokensOrRightAfterASignIn) {
    routes(
        R"("GET /api/helix/streams/key?broadcaster_id=111": [200, "{\"data\":[{\"stream_key\":\"live_1\"}]}"])");
    EXPECT_EQ(fetch_twitch_stream_key(hosts(), "clientid", {"a", "r", {}, {}}, {}), "live_1");
    EXPECT_EQ(fetch_twitch_stream_key_after_sign_in(hosts(), "clientid", {"a", "r", {}, {}}),
              "live_1");
    server_->set_routes(R"({"GET /id/oauth2/validate": [401, "{}"]})");
    server_->forget_requests();
    EXPECT_EQ(
        fetch_twitch_stream_key_after_sign_in(hosts(), "clientid", {"a", "r", {}, {}}).error(),
        twitch_signed_out_text);
    EXPECT_TRUE(api_requests().empty());
}

}  // namespace
}  // namespace tandra::chat
