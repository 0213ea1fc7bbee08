#include <gtest/gtest.h>

#include "chat/youtube/live/tests/youtube_live_fixture.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using testing::Route;

const json::Value token_answer = json::Value(json::Object{
    {"access_token", "new-access"}, {"refresh_token", "new-refresh"}, {"scope", std::string(youtube_scope)}});

class DestinationSignIn : public testing::YouTubeLiveTest {};

TEST_F(DestinationSignIn, KeepsTheTokensChannelAndAStreamOfItsOwn) {
    answer({{"POST /token", 200, token_answer},
            {testing::channel_read, 200, parsed(R"({"items":[{"snippet":{"title":" My Channel "}}]})")},
            {testing::streams_list, 200, testing::items({testing::stream_item("s1", "Tandra Studio", "key-1")})}});
    auto reply = live_->sign_in("dest-a");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(json::to_compact_text(*reply),
              R"({"login":"My Channel","ok":true,"scope":")" + std::string(youtube_scope) +
                  R"(","server":"rtmps://a.rtmps.youtube.com:443/live2","stream_key":true})");
    EXPECT_EQ(slots_.read("dest-a", "youtube-access"), "new-access");
    EXPECT_EQ(slots_.read("dest-a", "youtube-refresh"), "new-refresh");
    EXPECT_EQ(slots_.read("dest-a", "youtube-channel"), "My Channel");
    EXPECT_EQ(slots_.read("dest-a", "youtube-stream"), "s1");
    EXPECT_EQ(slots_.read_stream_key("dest-a"), "key-1");
    EXPECT_TRUE(logged(R"(tandra: YouTube: using the stream "Tandra Studio" (1 quota units))"));
}

TEST_F(DestinationSignIn, ASecondDestinationOfTheSameAccountGetsAnotherStream) {
    answer({{"POST /token", 200, token_answer},
            {testing::channel_read, 200, parsed(R"({"items":[{"snippet":{"title":"Same"}}]})")},
            {testing::streams_list, 200, testing::items({testing::stream_item("s1", "Tandra Studio", "key-1")})},
            {testing::stream_insert, 200, parsed(testing::stream_item("s2", "Tandra Studio 2", "key-2"))}});
    open_chat("first");
    slots_.write("first", "youtube-stream", "s1");
    auto reply = live_->sign_in("second");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    EXPECT_EQ(slots_.read("second", "youtube-stream"), "s2");
    EXPECT_EQ(slots_.read_stream_key("second"), "key-2");
    EXPECT_TRUE(logged(R"(tandra: YouTube: made the stream "Tandra Studio 2" (51 quota units))"));
}

TEST_F(DestinationSignIn, AnUnreadableChannelAndAFailedStreamStillSignIn) {
    answer({{"POST /token", 200, token_answer},
            {testing::channel_read, 500, parsed("{}")},
            {testing::streams_list, 403,
             parsed(R"({"error":{"errors":[{"reason":"liveStreamingNotEnabled"}],"message":"not enabled"}})")}});
    slots_.write("dest", "youtube-channel", "Old title");
    auto reply = live_->sign_in("dest");
    ASSERT_TRUE(reply.has_value()) << reply.error();
    const json::Object& object = *reply->if_object();
    EXPECT_TRUE(object.at("login").is_null());
    EXPECT_EQ(object.at("stream_key"), json::Value(false));
    ASSERT_TRUE(object.contains("stream_key_error"));
    EXPECT_FALSE(object.at("stream_key_error").if_string()->empty());
    EXPECT_FALSE(object.contains("server"));
    EXPECT_EQ(slots_.read("dest", "youtube-channel"), std::nullopt);
    EXPECT_EQ(slots_.read("dest", "youtube-access"), "new-access");
}

TEST_F(DestinationSignIn, RefusalsStoreNothing) {
    answer({{"POST /token", 200, token_answer}});
    EXPECT_EQ(live_->sign_in("   "), std::unexpected(std::string("no destination to sign in for")));
    cancel_in_browser_ = true;
    EXPECT_EQ(live_->sign_in("dest"), std::unexpected(std::string("YouTube sign-in was canceled")));
    EXPECT_EQ(slots_.read("dest", "youtube-access"), std::nullopt);
}

TEST_F(DestinationSignIn, SignOutRevokesOnlyWhenNoOtherOpenDestinationSharesTheAccount) {
    struct Case {
        std::string other_channel;  // of another open destination; empty: none is open
        bool revoked;
    } cases[] = {{"", true}, {"Mine", false}, {"Someone else", true}};
    for (const Case& c : cases) {
        server_->forget_requests();
        answer({{"POST /revoke", 200, parsed("{}")}});
        sign_in_slots("leaving", "Mine");
        slots_.write("leaving", "youtube-stream", "s1");
        slots_.write("leaving", "youtube-own-key", "own");
        slots_.write_stream_key("leaving", "key-1");
        open_chat("leaving");
        if (!c.other_channel.empty()) {
            sign_in_slots("staying", c.other_channel);
            open_chat("staying");
        }
        live_->sign_out("leaving");
        for (const char* word : {"youtube-access", "youtube-refresh", "youtube-channel", "youtube-stream",
                                 "youtube-own-key"}) {
            EXPECT_EQ(slots_.read("leaving", word), std::nullopt) << word;
        }
        EXPECT_EQ(slots_.read_stream_key("leaving"), std::nullopt);
        EXPECT_FALSE(chats_->with_chat("leaving", [](YouTubeChatHandle&) {}));
        ASSERT_TRUE(live_->close(std::chrono::seconds(30)));
        EXPECT_EQ(requested("POST /revoke"), c.revoked) << c.other_channel;
        chats_->close_chat("staying");
    }
}

TEST_F(DestinationSignIn, ARefusedRevocationIsOnlyReported) {
    answer({{"POST /revoke", 503, parsed(R"({"error":"backend_error"})")}});
    slots_.write("dest", "youtube-access", "only-access");
    live_->sign_out("dest");
    ASSERT_TRUE(live_->close(std::chrono::seconds(30)));
    const auto all = lines();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].starts_with("tandra: YouTube: couldn't end the grant at Google (")) << all[0];
    EXPECT_TRUE(all[0].ends_with("); it can be removed at https://myaccount.google.com/permissions")) << all[0];
}

TEST_F(DestinationSignIn, SharedIdentitiesAreToldApart) {
    using Identity = StreamIdentity;
    struct Case {
        Identity own;
        std::vector<Identity> others;
        bool shared;
    } cases[] = {
        {{"k", std::nullopt}, {{"k", std::nullopt}}, true},
        {{std::nullopt, "s"}, {{"other", "s"}}, true},
        {{"k", "s"}, {{"k2", "s2"}, {std::nullopt, std::nullopt}}, false},
        {{std::nullopt, std::nullopt}, {{std::nullopt, std::nullopt}}, false},
        {{"k ", std::nullopt}, {{"k", std::nullopt}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(youtube_identity_shared(c.own, c.others), c.shared)
            << c.own.key.value_or("-") << "/" << c.own.stream_id.value_or("-");
    }
}

TEST_F(DestinationSignIn, ADestinationSharingAStreamGetsOneOfItsOwn) {
    answer({{testing::streams_list, 200, testing::items({testing::stream_item("s1", "Tandra Studio", "key-1")})},
            {testing::stream_insert, 200, parsed(testing::stream_item("s2", "Tandra Studio 2", "key-2"))}});
    slots_.write_stream_key("a", "key-1");
    slots_.write("a", "youtube-stream", "s1");
    slots_.write("b", "youtube-stream", "s1");
    EXPECT_EQ(live_->give_own_stream("b", {"c"}), false);
    EXPECT_TRUE(seen().empty());

    auto unsigned_in = live_->give_own_stream("b", {"a", "b"});
    ASSERT_FALSE(unsigned_in.has_value());
    EXPECT_EQ(unsigned_in.error().size(), 266u);

    sign_in_slots("b");
    EXPECT_EQ(live_->give_own_stream("b", {"a", "b"}), true);
    EXPECT_EQ(slots_.read("b", "youtube-stream"), "s2");
    EXPECT_EQ(slots_.read_stream_key("b"), "key-2");
    EXPECT_TRUE(logged("tandra: YouTube: another destination going live sends to this one's stream: made "
                       "the stream \"Tandra Studio 2\" for it (51 quota units)"));
}

}  // namespace
}  // namespace tandra::chat
