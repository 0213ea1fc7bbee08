#include "chat/kick/kick_event_translation.h"

#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/kick/kick_chat.h"
#include "chat/kick/kick_chat_feed.h"
#include "chat/readers/kick_message_text.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

namespace o = kick_outcomes;

json::Value kick_json(std::string_view text) {
    return json::parse_json_value(text).value();
}

KickEventOutcome translate(std::string_view type, std::string_view payload) {
    return translate_kick_event("chan", type, "e1", "2024-03-01T10:00:00Z", kick_json(payload));
}

// The event of a Publish or Upsert outcome.
ChatEvent kick_event_of(const KickEventOutcome& outcome) {
    if (const auto* publish = std::get_if<o::Publish>(&outcome)) {
        return publish->event;
    }
    if (const auto* upsert = std::get_if<o::Upsert>(&outcome)) {
        return upsert->event;
    }
    ADD_FAILURE() << "no event";
    return {};
}

TEST(KickTranslation, ChatMessagesCarryEmotesRepliesAndTheAuthorsRoles) {
    kick_badge_art().put("5", {{1, "https://art/1"}, {6, "https://art/6"}});
    const ChatEvent message = kick_event_of(translate("chat.message.sent", R"({
        "message_id": "m1", "content": "hi [emote:37226:KEKW]", "created_at": "2024-03-01T11:00:00Z",
        "broadcaster": {"user_id": 5},
        "sender": {"user_id": "9", "username": "fan", "profile_picture": "https://p/fan",
                   "identity": {"username_color": "#00FF00", "badges": [
                       {"type": "subscriber", "text": "Subscriber", "count": 7},
                       {"type": "founder"}, {"type": "og"}, {"text": "no type"}]}},
        "replies_to": {"message_id": "m0", "content": "was [emote:1:a]", "sender": {"username": "bob"}}})"));
    EXPECT_EQ(message.native_id, "m1");
    EXPECT_EQ(message.ts, 1709290800000);
    EXPECT_EQ(message.text, "hi KEKW");
    EXPECT_EQ(message.parts,
              (std::vector<ChatPart>{chat_parts::Text{"hi "}, kick_emote_part("KEKW", "37226")}));
    ASSERT_TRUE(message.reply_to.has_value());
    EXPECT_EQ(*message.reply_to, (ChatReplyTo{"m0", "bob", "was a"}));
    ASSERT_TRUE(message.author.has_value());
    EXPECT_EQ(message.author->login, "fan");
    EXPECT_EQ(message.author->color, "#00FF00");
    EXPECT_EQ(message.author->avatar, "https://p/fan");
    EXPECT_TRUE(message.author->roles.subscriber);
    EXPECT_FALSE(message.author->roles.broadcaster);
    ASSERT_EQ(message.author->badges.size(), 3u);
    EXPECT_EQ(message.author->badges[0].image, "https://art/6");  // most months not above 7
    EXPECT_EQ(message.author->badges[1].image, "tandra-badge:kick/founder");
    EXPECT_EQ(message.author->badges[2].label, "og");

    const ChatEvent own = kick_event_of(translate("chat.message.sent", R"({
        "content": "x", "broadcaster": {"user_id": 5}, "sender": {"user_id": 5}})"));
    EXPECT_EQ(own.native_id, std::nullopt);
    EXPECT_TRUE(own.author->roles.broadcaster);
    EXPECT_TRUE(
        std::holds_alternative<o::Nothing>(translate("chat.message.sent", R"({"content": ""})")));
    const ChatEvent anonymous = kick_event_of(translate("channel.followed", R"({
        "follower": {"is_anonymous": true, "username": "hidden", "user_id": 3}})"));
    EXPECT_EQ(anonymous.author->display, "Anonymous");
    EXPECT_EQ(anonymous.author->id, "");
}

TEST(KickTranslation, AmountsOfSubscriptionsGiftsKicksAndRedemptions) {
    const struct {
        const char* type;
        const char* payload;
        const char* display;
        double value;
        std::optional<uint32_t> months;
    } cases[] = {
        {"channel.subscription.new", "{}", "1 month", 1, std::nullopt},
        {"channel.subscription.new", R"({"duration": 12})", "12 months", 1, 12},
        {"channel.subscription.renewal", R"({"duration": 1})", "1 month", 1, 1},
        {"channel.subscription.gifts", "{}", "1 gift sub", 1, std::nullopt},
        {"channel.subscription.gifts",
         R"({"giftees": [{"username": "a"}, {"username": "b"}, {"username": "c"}, {"username": ""}]})",
         "3 gift subs", 3, std::nullopt},
        {"kicks.gifted", R"({"gift": {"amount": 100.9, "name": "Rocket"}})", "100 KICKs", 100.9,
         std::nullopt},
        {"channel.reward.redemption.updated", R"({"id": "r", "reward": {"cost": 1}})", "1 points",
         1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.payload);
        const ChatEvent event = kick_event_of(translate(c.type, c.payload));
        ASSERT_TRUE(event.amount.has_value());
        EXPECT_EQ(event.amount->display, c.display);
        EXPECT_EQ(event.amount->value, c.value);
        EXPECT_EQ(event.amount->months, c.months);
    }
    EXPECT_EQ(kick_event_of(translate("channel.subscription.renewal", "{}")).kind,
              ChatEventKind::resub);
    EXPECT_EQ(
        json::to_compact_text(kick_event_of(translate("channel.subscription.gifts", "{}")).meta),
        R"({"giftees":[]})");
    const KickEventOutcome redemption = translate(
        "channel.reward.redemption.updated",
        R"({"id": "r", "status": "accepted", "user_input": "hi", "reward": {"id": "w", "title": "T"}})");
    ASSERT_TRUE(std::holds_alternative<o::Upsert>(redemption));
    const ChatEvent redeemed = kick_event_of(redemption);
    EXPECT_EQ(redeemed.native_id, "r");
    EXPECT_EQ(redeemed.title, "T");
    EXPECT_EQ(redeemed.text, "hi");
    EXPECT_EQ(json::to_compact_text(redeemed.meta), R"({"rewardId":"w","status":"accepted"})");
}

TEST(KickTranslation, BansLiveStateAndMetadataAreTheirOwnOutcomes) {
    const auto banned =
        translate("moderation.banned",
                  R"({"banned_user": {"user_id": 42}, "moderator": {"username": "mod"}})");
    ASSERT_TRUE(std::holds_alternative<o::RemoveUserMessages>(banned));
    EXPECT_EQ(std::get<o::RemoveUserMessages>(banned).user_id, "42");
    EXPECT_EQ(std::get<o::RemoveUserMessages>(banned).moderator, "mod");
    EXPECT_TRUE(std::holds_alternative<o::Nothing>(translate("moderation.banned", "{}")));
    EXPECT_FALSE(
        std::get<o::LiveStatus>(translate("livestream.status.updated", R"({"is_live": false})"))
            .is_live);
    EXPECT_TRUE(std::holds_alternative<o::Nothing>(
        translate("livestream.status.updated", R"({"is_live": "false"})")));
    const auto metadata = translate(
        "livestream.metadata.updated",
        R"({"metadata": {"title": "New", "category": {"id": 12, "name": "Just Chatting"}}})");
    ASSERT_TRUE(std::holds_alternative<o::StreamMetadata>(metadata));
    EXPECT_EQ(std::get<o::StreamMetadata>(metadata).category,
              (KickCategory{12, "Just Chatting", ""}));
    EXPECT_TRUE(std::holds_alternative<o::Nothing>(
        translate("livestream.metadata.updated", R"({"metadata": {"title": ""}})")));
    EXPECT_TRUE(std::holds_alternative<o::Nothing>(translate("Chat.Message.Sent", "{}")));
    EXPECT_EQ(read_kick_category(kick_json(R"({"id": "12", "name": "x"})")), std::nullopt);

    ChatBus bus;
    bus.set_viewer_count(ChatPlatform::kick, 10);
    apply_kick_event_outcome(bus, "chan", o::LiveStatus{true});
    EXPECT_FALSE(bus.viewer_counts_snapshot().empty());
    apply_kick_event_outcome(bus, "chan", o::LiveStatus{false});
    EXPECT_TRUE(bus.viewer_counts_snapshot().empty());
    // Two updates of one redemption leave one message, the later one.
    for (const char* status : {"pending", "accepted"}) {
        apply_kick_event_outcome(
            bus, "chan",
            translate("channel.reward.redemption.updated",
                      std::string(R"({"id": "r9", "status": ")") + status + R"("})"));
    }
    std::vector<std::string> statuses;
    for (const ChatEvent& event : bus.history_snapshot().events) {
        statuses.push_back(*event.meta.find("status")->if_string());
    }
    EXPECT_EQ(statuses, std::vector<std::string>{"accepted"});
}

TEST(KickChatCommands, TimeOutsInWholeMinutesAndRealtimeTokens) {
    const std::pair<uint64_t, uint32_t> minutes[] = {
        {0, 1}, {1, 1}, {60, 1}, {61, 2}, {1'000'000, 10080}};
    for (const auto& [seconds, expected] : minutes) {
        EXPECT_EQ(kick_timeout_minutes(seconds), expected) << seconds;
    }
    KickChatHandle stopped;  // no queue: commands vanish
    send_kick_message(stopped, "hi", "");
    timeout_kick_user(stopped, 1, 30);

    EXPECT_TRUE(is_plain_token(std::string(64, 'a'), 64));
    for (const std::string& bad :
         {std::string(65, 'a'), std::string(), std::string("us_2"), std::string("us.2")}) {
        EXPECT_FALSE(is_plain_token(bad, 64)) << bad;
    }
    const std::string id = realtime_client_id(std::vector<uint8_t>(16, 0xff));
    EXPECT_EQ(id, "ffffffff-ffff-4fff-8fff-ffffffffffff");
}

}  // namespace
}  // namespace tandra::chat
