#include "chat/control/chat_sending.h"

#include <gtest/gtest.h>

#include "chat/control/credential_words.h"
#include "chat/control/platform_chats.h"
#include "control_fixture.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using testing::ControlTest;
using testing::Sent;

class SendingTest : public ControlTest {
  protected:
    void sign_in(std::string_view destination, ChatPlatform platform) {
        const TokenWords words = token_words(platform);
        keep(destination, words.access, "a");
        keep(destination, words.refresh, "r");
    }
    std::string refusal(std::string_view platform, std::string_view text) {
        const Result<void> sent = send_chat_to_platform(*control, platform, text, std::nullopt);
        return sent ? std::string("(sent)") : sent.error().message;
    }
};

TEST_F(SendingTest, EachPlatformSaysWhenItsChatIsNotConnected) {
    const struct {
        std::string_view platform;
        std::string_view text;
        std::string_view refusal;
    } cases[] = {
        {"kick", "  \t ", "Type something to send"},
        {"kick", "hi", "Kick chat isn't connected"},
        {"twitch", "hi", "Twitch chat isn't connected"},
        {"youtube", "hi", "YouTube chat isn't connected"},
        {"orbisk", "hi", "Orbisk chat isn't connected"},
        {"owncast", "hi", owncast_no_token_send_text},
        {"rumble", "hi", "rumble chat isn't connected"},
        {"Twitch", "hi", "Twitch chat isn't connected"},
    };
    for (const auto& refused : cases) {
        EXPECT_EQ(refusal(refused.platform, refused.text), refused.refusal) << refused.platform;
    }
}

TEST_F(SendingTest, TheTrimmedTextGoesToTheOpenChatAsAReplyWhereThePlatformTakesOne) {
    sign_in("tw", ChatPlatform::twitch);
    sign_in("yt", ChatPlatform::youtube);
    ASSERT_TRUE(twitch_connect(*control, "tw", "{}"));
    ASSERT_TRUE(youtube_connect(*control, "yt", "{}"));
    const ChatReplyTo reply{"m-9", "Someone", "what they said"};
    ASSERT_TRUE(send_chat_to_platform(*control, "twitch", "  hello  ", reply));
    ASSERT_TRUE(send_chat_to_platform(*control, "youtube", "hello", reply));
    EXPECT_EQ(clients->last(ChatPlatform::twitch)->sent,
              (std::vector<Sent>{{"hello", reply}}));
    EXPECT_EQ(clients->last(ChatPlatform::youtube)->sent,
              (std::vector<Sent>{{"hello", std::nullopt}}));
}

TEST_F(SendingTest, OwncastSendsThroughTheServerThatHoldsAToken) {
    ASSERT_TRUE(owncast_connect(*control, "a-plain", "https://a.example", "{}"));
    const auto plain = clients->last(ChatPlatform::owncast);
    keep("z-poster", owncast_token_word, "t");
    ASSERT_TRUE(owncast_connect(*control, "z-poster", "https://z.example", "{}"));
    const auto poster = clients->last(ChatPlatform::owncast);
    ASSERT_TRUE(send_chat_to_platform(*control, "owncast", "hi", ChatReplyTo{"m", "a", "e"}));
    EXPECT_TRUE(plain->sent.empty());
    EXPECT_EQ(poster->sent, (std::vector<Sent>{{"hi", std::nullopt}}));
}

TEST_F(SendingTest, TheServiceChatConnectsOnceOnItsBaseWithoutTheApiPath) {
    EXPECT_EQ(control->service_api_base(), default_service_api_base);
    ASSERT_EQ(control->connect_service_chat("https://api.example/api//"), std::nullopt);
    EXPECT_EQ(clients->service->base, "https://api.example");
    EXPECT_EQ(control->service_api_base(), "https://api.example");
    const auto first = clients->service;
    ASSERT_EQ(control->connect_service_chat("https://other.example"), std::nullopt);
    EXPECT_EQ(clients->service, first);
    EXPECT_EQ(control->service_api_base(), "https://api.example");

    ASSERT_TRUE(send_chat_to_platform(*control, "orbisk", "gg", ChatReplyTo{"m", "a", "e"}));
    EXPECT_EQ(first->sent, (std::vector<Sent>{{"gg", ChatReplyTo{"m", "a", "e"}}}));

    ChatEvent message;
    message.native_id = "m-2";
    ASSERT_TRUE(pin_service_chat_message(*control, "orbisk", message));
    EXPECT_EQ(first->pinned, "m-2");
    ASSERT_TRUE(pin_service_chat_message(*control, "orbisk", std::nullopt));
    EXPECT_EQ(first->pinned, std::nullopt);
    const Result<void> twitch = pin_service_chat_message(*control, "twitch", message);
    ASSERT_FALSE(twitch);
    EXPECT_EQ(twitch.error().message, "twitch isn't connected yet");
}

TEST(ChatChanges, AnswerTheChangesAfterANumberOrAResetPastTheLog) {
    ChatBus bus;
    EXPECT_EQ(json::to_compact_text(chat_changes_reply(bus, 0)), R"({"deltas":[],"seq":0})");
    bus.set_viewer_count(ChatPlatform::kick, 3);  // not a change
    bus.set_pinned_message(ChatPlatform::kick, std::nullopt);
    const uint64_t seq = bus.sequence();
    EXPECT_EQ(json::to_compact_text(chat_changes_reply(bus, 0)),
              R"({"deltas":[{"pinned":null,"platform":"kick","t":"pinned"}],"seq":)" +
                  std::to_string(seq) + "}");
    EXPECT_EQ(json::to_compact_text(chat_changes_reply(bus, seq)),
              R"({"deltas":[],"seq":)" + std::to_string(seq) + "}");
    for (size_t i = 0; i < chat_change_log_limit + 1; ++i) {
        bus.set_pinned_message(ChatPlatform::kick, std::nullopt);
    }
    EXPECT_EQ(json::to_compact_text(chat_changes_reply(bus, seq - 1)), R"({"reset":true})");
}

}  // namespace
}  // namespace tandra::chat
