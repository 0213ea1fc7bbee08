#include <gtest/gtest.h>

#include "chat/youtube/youtube_chat_items.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value item(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

ChatEvent published(const std::string& text) {
    ItemOutcome outcome = youtube_item_to_event("chan", item(text));
    if (auto* publish = std::get_if<youtube_items::Publish>(&outcome)) {
        return publish->event;
    }
    if (auto* upsert = std::get_if<youtube_items::Upsert>(&outcome)) {
        return upsert->event;
    }
    ADD_FAILURE() << "not an event: " << text;
    return {};
}

TEST(YouTubeChatItems, TextMessagesCarryTheirAuthorRolesAndBadges) {
    const ChatEvent event = published(R"({"id":"m1","snippet":{"type":"textMessageEvent",
        "publishedAt":"2024-05-01T12:00:00.5+02:00","textMessageDetails":{"messageText":"hi :D"}},
        "authorDetails":{"channelId":"UC1","displayName":"Ann","profileImageUrl":"https://p/a.png",
        "isChatOwner":true,"isChatSponsor":true,"isVerified":true,"isChatModerator":"yes"}})");
    EXPECT_EQ(event.platform, ChatPlatform::youtube);
    EXPECT_EQ(event.channel, "chan");
    EXPECT_EQ(event.native_id, "m1");
    EXPECT_EQ(event.ts, 1714557600500);
    EXPECT_EQ(event.text, "hi :D");
    EXPECT_EQ(event.parts, (std::vector<ChatPart>{chat_parts::Text{"hi :D"}}));
    ASSERT_TRUE(event.author.has_value());
    EXPECT_EQ(event.author->display, "Ann");
    EXPECT_EQ(event.author->avatar, "https://p/a.png");
    EXPECT_TRUE(event.author->roles.broadcaster);
    EXPECT_TRUE(event.author->roles.subscriber);
    EXPECT_FALSE(event.author->roles.moderator);
    std::vector<std::string> badges;
    for (const ChatBadge& badge : event.author->badges) {
        badges.push_back(badge.id + "/" + badge.label);
    }
    EXPECT_EQ(badges, (std::vector<std::string>{"owner/Owner", "member/Member", "verified/Verified"}));

    const ChatEvent fallback = published(R"({"id":"m2","snippet":{"type":"textMessageEvent",
        "displayMessage":"shown","authorChannelId":"UC2"},"authorDetails":{"channelId":""}})");
    EXPECT_EQ(fallback.text, "shown");
    ASSERT_TRUE(fallback.author.has_value());
    EXPECT_EQ(fallback.author->id, "UC2");
    EXPECT_EQ(fallback.author->display, "");
}

TEST(YouTubeChatItems, SupportAndMembershipsGetTheirAmounts) {
    struct Case {
        std::string item;
        ChatEventKind kind;
        ChatAmount amount;
        std::optional<std::string> title;
        std::string text;
    };
    const Case cases[] = {
        {R"({"snippet":{"type":"superChatEvent","superChatDetails":{"amountMicros":"5000000",
            "currency":"EUR","tier":2,"userComment":"yay"}}})",
         ChatEventKind::support, {5, "EUR", "5.00 EUR", "2", std::nullopt}, "Super Chat", "yay"},
        {R"({"snippet":{"type":"superChatEvent","superChatDetails":{"amountMicros":1234567,
            "currency":"USD","amountDisplayString":"$1.23"}}})",
         ChatEventKind::support, {1.234567, "USD", "$1.23", std::nullopt, std::nullopt}, "Super Chat", ""},
        {R"({"snippet":{"type":"giftEvent","giftEventDetails":{"giftMetadata":{"jewelsAmount":10,
            "comboCount":3,"giftName":"Rose"}}}})",
         ChatEventKind::support, {30, "jewels", "30 Jewels", std::nullopt, std::nullopt}, "Rose", ""},
        {R"({"snippet":{"type":"giftEvent","giftEventDetails":{"giftMetadata":{"jewelsAmount":10,
            "comboCount":0}}}})",
         ChatEventKind::support, {10, "jewels", "10 Jewels", std::nullopt, std::nullopt}, std::nullopt, ""},
        {R"({"snippet":{"type":"newSponsorEvent","newSponsorDetails":{}}})", ChatEventKind::sub,
         {1, "subs", "New member", std::nullopt, std::nullopt}, std::nullopt, ""},
        {R"({"snippet":{"type":"memberMilestoneChatEvent","memberMilestoneChatDetails":{
            "memberLevelName":"Gold","memberMonth":1,"userComment":"a year"}}})",
         ChatEventKind::resub, {1, "subs", "1 month", "Gold", 1}, "Gold", "a year"},
        {R"({"snippet":{"type":"memberMilestoneChatEvent","memberMilestoneChatDetails":{
            "memberMonth":"7"}}})",
         ChatEventKind::resub, {1, "subs", "7 months", std::nullopt, 7}, std::nullopt, ""},
        {R"({"snippet":{"type":"membershipGiftingEvent","membershipGiftingDetails":{
            "giftMembershipsCount":0}}})",
         ChatEventKind::gift_sub, {1, "subs", "1 gift membership", std::nullopt, std::nullopt}, std::nullopt, ""},
        {R"({"snippet":{"type":"membershipGiftingEvent","membershipGiftingDetails":{
            "giftMembershipsCount":5,"giftMembershipsLevelName":"Gold"}}})",
         ChatEventKind::gift_sub, {5, "subs", "5 gift memberships", "Gold", std::nullopt}, "Gold", ""},
    };
    for (const Case& c : cases) {
        const ChatEvent event = published(c.item);
        EXPECT_EQ(event.kind, c.kind) << c.item;
        ASSERT_TRUE(event.amount.has_value()) << c.item;
        EXPECT_EQ(*event.amount, c.amount) << c.item;
        EXPECT_EQ(event.title, c.title) << c.item;
        EXPECT_EQ(event.text, c.text) << c.item;
    }
    const ChatEvent no_currency = published(
        R"({"snippet":{"type":"superChatEvent","superChatDetails":{"amountMicros":5,"userComment":"x"}}})");
    EXPECT_FALSE(no_currency.amount.has_value());
    EXPECT_EQ(no_currency.title, "Super Chat");
    EXPECT_TRUE(no_currency.flags.highlighted);
}

TEST(YouTubeChatItems, OtherTypesBecomeDeletionsBansTheEndOrNothing) {
    auto outcome = [](const std::string& text) { return youtube_item_to_event("chan", item(text)); };
    const auto tombstone = outcome(R"({"id":"m9","snippet":{"type":"tombstone"}})");
    ASSERT_TRUE(std::holds_alternative<youtube_items::Delete>(tombstone));
    EXPECT_EQ(std::get<youtube_items::Delete>(tombstone).message_id, "m9");
    const auto ban = outcome(R"({"snippet":{"type":"userBannedEvent","userBannedDetails":{
        "bannedUserDetails":{"channelId":"UC9"}}},"authorDetails":{"displayName":"Mod"}})");
    ASSERT_TRUE(std::holds_alternative<youtube_items::Ban>(ban));
    EXPECT_EQ(std::get<youtube_items::Ban>(ban).channel_id, "UC9");
    EXPECT_EQ(std::get<youtube_items::Ban>(ban).by, "Mod");
    EXPECT_TRUE(std::holds_alternative<youtube_items::Ended>(outcome(R"({"snippet":{"type":"chatEndedEvent"}})")));
    for (const char* skipped : {
             R"({"snippet":{"type":"tombstone"}})",
             R"({"snippet":{"type":"userBannedEvent","userBannedDetails":{}}})",
             R"({"snippet":{"type":"giftMembershipReceivedEvent"}})",
             R"({"snippet":{"type":"somethingNew"}})",
             R"({"snippet":{"type":"textMessageEvent","textMessageDetails":{"messageText":""},
                 "displayMessage":"shown"}})",
             R"({"snippet":{"type":7}})",
             R"({"id":"x"})",
         }) {
        EXPECT_TRUE(std::holds_alternative<youtube_items::Skip>(outcome(skipped))) << skipped;
    }
    const ChatEvent members = published(R"({"snippet":{"type":"sponsorOnlyModeStartedEvent"},
        "authorDetails":{"channelId":"UC1","displayName":"Ann"}})");
    EXPECT_EQ(members.kind, ChatEventKind::system);
    EXPECT_FALSE(members.author.has_value());
    EXPECT_EQ(members.text, "Members-only chat is on");
}

}  // namespace
}  // namespace tandra::chat
