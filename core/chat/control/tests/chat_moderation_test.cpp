#include "chat/control/chat_moderation.h"

#include <gtest/gtest.h>

#include "chat/control/credential_words.h"
#include "chat/control/platform_actions.h"
#include "chat/control/platform_chats.h"
#include "control_fixture.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using testing::ControlTest;

json::Value arguments(std::string_view text) {
    auto value = json::parse_json_value(text);
    return value ? std::move(*value) : json::Value();
}

class ModerationTest : public ControlTest {
  protected:
    ModerationTest() {
        for (ChatPlatform platform : {ChatPlatform::twitch, ChatPlatform::kick,
                                      ChatPlatform::youtube}) {
            const TokenWords words = token_words(platform);
            keep("d", words.access, "a");
            keep("d", words.refresh, "r");
        }
    }
    // A message of the platform by that author, published now (so newer than those before).
    void said(ChatPlatform platform, std::string login, std::string id) {
        ChatEvent event;
        event.platform = platform;
        ChatAuthor author;
        author.id = std::move(id);
        author.login = std::move(login);
        event.author = std::move(author);
        event.text = "hello";
        bus->publish_chat_event(std::move(event));
    }
    std::string answer(std::string_view platform, std::string_view action,
                       std::string_view args) {
        const Result<void> done = moderate_chat(*control, platform, action, arguments(args));
        return done ? std::string("(done)") : done.error().message;
    }
    std::vector<ModerationRequest> handed(ChatPlatform platform) {
        return clients->last(platform)->moderated;
    }
};

TEST_F(ModerationTest, PlatformsThatAreNotOpenOrUnknownSaySo) {
    const struct {
        std::string_view platform;
        std::string_view refusal;
    } cases[] = {
        {"rumble", "rumble isn't connected yet"},
        {"Twitch", "Twitch isn't connected yet"},
        {"", " isn't connected yet"},
        {"twitch", "Twitch isn't connected"},
        {"kick", "Kick isn't connected"},
        {"youtube", "YouTube isn't connected"},
        {"orbisk", "Orbisk chat isn't connected"},
        {"owncast", owncast_no_token_moderate_text},
    };
    for (const auto& refused : cases) {
        EXPECT_EQ(answer(refused.platform, "ban", R"({"id":"1"})"), refused.refusal)
            << refused.platform;
    }
}

TEST_F(ModerationTest, TwitchTakesAnIdOrTheNewestAuthorOfTheLoginWithAnId) {
    ASSERT_TRUE(twitch_connect(*control, "d", "{}"));
    said(ChatPlatform::twitch, "Streamer_Fan", "older-id");
    said(ChatPlatform::kick, "streamer_fan", "kick-id");
    said(ChatPlatform::twitch, "STREAMER_FAN", "newest-id");
    said(ChatPlatform::twitch, "streamer_fan", "");

    EXPECT_EQ(answer("twitch", "ban", R"({"id":12345})"), "(done)");
    EXPECT_EQ(answer("twitch", "ban", R"({"id":-1,"login":"streamer_fan"})"), "(done)");
    EXPECT_EQ(answer("twitch", "timeout", R"({"login":"Streamer_fan","seconds":30.5})"), "(done)");
    EXPECT_EQ(answer("twitch", "unban", R"({"id":"abc","seconds":5})"), "(done)");
    EXPECT_EQ(answer("twitch", "delete", R"({"native_id":"m-1"})"), "(done)");
    EXPECT_EQ(answer("twitch", "delete", R"({})"), "can't delete that");
    EXPECT_EQ(answer("twitch", "ban", R"({"login":"nobody"})"), "Twitch hasn't said who nobody is");
    EXPECT_EQ(answer("twitch", "shout", R"({"id":"1"})"), "can't shout that");
    EXPECT_EQ(handed(ChatPlatform::twitch),
              (std::vector<ModerationRequest>{moderation::Ban{"12345"},
                                              moderation::Ban{"newest-id"},
                                              moderation::Timeout{"newest-id", 600},
                                              moderation::Unban{"abc"},
                                              moderation::Delete{"m-1"}}));
}

TEST_F(ModerationTest, TwitchChatIsClearedThroughATwitchConnectionOnly) {
    EXPECT_FALSE(clear_first_twitch_chat(*control)) << "no connection";
    ASSERT_TRUE(kick_connect(*control, "d", "{}"));
    EXPECT_FALSE(clear_first_twitch_chat(*control)) << "only Kick is connected";
    ASSERT_TRUE(twitch_connect(*control, "d", "{}"));
    EXPECT_TRUE(clear_first_twitch_chat(*control));
    EXPECT_EQ(clients->last(ChatPlatform::twitch)->cleared, 1);
    EXPECT_EQ(clients->last(ChatPlatform::kick)->cleared, 0);
}

TEST_F(ModerationTest, KickNeedsANumberAndItsNewestAuthorDecides) {
    ASSERT_TRUE(kick_connect(*control, "d", "{}"));
    said(ChatPlatform::kick, "viewer", "77");
    said(ChatPlatform::kick, "viewer", "not-a-number");
    EXPECT_EQ(answer("kick", "timeout", R"({"id":"+991"})"), "(done)");
    EXPECT_EQ(answer("kick", "ban", R"({"id":"9x9","login":"viewer"})"),
              "Kick hasn't said who viewer is");
    EXPECT_EQ(answer("kick", "ban", R"({"id":18446744073709551616})"),
              "Kick hasn't said who  is");
    said(ChatPlatform::kick, "viewer", "78");
    EXPECT_EQ(answer("kick", "ban", R"({"login":"VIEWER"})"), "(done)");
    EXPECT_EQ(handed(ChatPlatform::kick),
              (std::vector<ModerationRequest>{moderation::Timeout{"991", 600},
                                              moderation::Ban{"78"}}));
}

TEST_F(ModerationTest, YouTubeResolvesTheUserBeforeItLooksAtTheAction) {
    ASSERT_TRUE(youtube_connect(*control, "d", "{}"));
    EXPECT_EQ(answer("youtube", "shout", R"({"id":"UC1"})"), "can't shout that");
    EXPECT_EQ(answer("youtube", "shout", R"({"login":"ghost"})"),
              "YouTube hasn't said who ghost is");
    EXPECT_EQ(answer("youtube", "ban", R"({"id":5,"login":"ghost"})"),
              "YouTube hasn't said who ghost is");
    EXPECT_EQ(answer("youtube", "timeout", R"({"id":"UC1","seconds":0})"), "(done)");
    EXPECT_EQ(handed(ChatPlatform::youtube),
              (std::vector<ModerationRequest>{moderation::Timeout{"UC1", 0}}));
}

TEST_F(ModerationTest, OwncastOnlyHidesMessagesThroughAServerWithAToken) {
    ASSERT_TRUE(owncast_connect(*control, "plain", "https://a.example", "{}"));
    EXPECT_EQ(answer("owncast", "delete", R"({"native_id":"m"})"), owncast_no_token_moderate_text);
    keep("poster", owncast_token_word, "t");
    ASSERT_TRUE(owncast_connect(*control, "poster", "https://b.example", "{}"));
    const auto poster = clients->last(ChatPlatform::owncast);
    EXPECT_EQ(answer("owncast", "ban", R"({"login":"x"})"),
              "Owncast only hides messages from here (bans are in its admin)");
    EXPECT_EQ(answer("owncast", "delete", R"({})"),
              "Owncast only hides messages from here (bans are in its admin)");
    EXPECT_EQ(answer("owncast", "delete", R"({"native_id":"m-4"})"), "(done)");
    EXPECT_EQ(poster->hidden, (std::vector<std::string>{"m-4"}));
    poster->hide_answer = "the server said 401";
    EXPECT_EQ(answer("owncast", "delete", R"({"native_id":"m-5"})"), "the server said 401");
}

TEST_F(ModerationTest, TheServiceTakesLoginsAsTypedAndDeletesNowWithItsOwnAnswer) {
    ASSERT_EQ(control->connect_service_chat("https://api.example"), std::nullopt);
    const auto service = clients->service;
    EXPECT_EQ(answer("orbisk", "ban", "null"), "(done)");
    EXPECT_EQ(answer("orbisk", "timeout", R"({"login":"Some_One","seconds":-3})"), "(done)");
    EXPECT_EQ(answer("orbisk", "unban", R"({"login":"x"})"), "(done)");
    EXPECT_EQ(answer("orbisk", "delete", R"({})"), "can't delete that");
    EXPECT_EQ(answer("orbisk", "delete", R"({"native_id":"m-1"})"), "(done)");
    service->delete_now_answer = "Sign in to Orbisk to delete messages";
    EXPECT_EQ(answer("orbisk", "delete_now", R"({"native_id":"m-2"})"),
              "Sign in to Orbisk to delete messages");
    EXPECT_EQ(answer("orbisk", "pin", R"({})"), "can't pin that");
    using Command = testing::ServiceRecord::Command;
    EXPECT_EQ(service->commands,
              (std::vector<Command>{{"", ServiceModeration::ban, 0},
                                    {"Some_One", ServiceModeration::timeout, 600},
                                    {"x", ServiceModeration::unban, 0}}));
    EXPECT_EQ(service->deleted, (std::vector<std::string>{"m-1", "m-2"}));
}

}  // namespace
}  // namespace tandra::chat
