#include "chat/twitch/eventsub_dispatch.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

namespace a = twitch_bus_actions;
using chat_parts::Mention;
using chat_parts::Text;

json::Value dispatch_json(std::string_view text) {
    return json::parse_json_value(text).value();
}

std::vector<TwitchBusAction> dispatch(std::string_view type, std::string_view event,
                                      const TwitchBadgeMap& badges = {}) {
    return dispatch_eventsub_notification("streamer", type, "n1", "2024-03-01T10:00:00Z",
                                          dispatch_json(event), badges);
}

// The one event a notification publishes (or upserts).
ChatEvent only_event(const std::vector<TwitchBusAction>& actions) {
    EXPECT_EQ(actions.size(), 1u);
    if (actions.empty()) {
        return {};
    }
    if (const auto* publish = std::get_if<a::Publish>(&actions[0])) {
        return publish->event;
    }
    if (const auto* upsert = std::get_if<a::Upsert>(&actions[0])) {
        return upsert->event;
    }
    ADD_FAILURE() << "no event";
    return {};
}

std::string meta_text(const ChatEvent& event) {
    return json::to_compact_text(event.meta);
}

TEST(EventSubDispatch, ChatMessagesGetPartsAuthorBitsReplyAndMeta) {
    const TwitchBadgeMap badges = {{{"moderator", "1"}, {"Moderator", "https://b/mod"}}};
    const ChatEvent message = only_event(dispatch("channel.chat.message", R"({
        "broadcaster_user_id": "42", "chatter_user_id": "7", "chatter_user_login": "viewer",
        "chatter_user_name": "Viewer", "color": "#FF0000", "message_id": "m1",
        "badges": [{"set_id": "moderator", "id": "1"}, {"id": "x"}],
        "message": {"text": "hi Kappa you", "fragments": [
            {"type": "text", "text": "hi "},
            {"type": "emote", "text": "Kappa", "emote": {"id": "25", "format": ["static", "animated"]}},
            {"type": "text", "text": " you"}, {"type": "mention", "text": "@bob", "mention": {}},
            {"type": "mention", "text": "@ann", "mention": {"user_login": "ann"}}]},
        "cheer": {"bits": 1},
        "reply": {"parent_message_id": "p1", "parent_user_name": "Bob", "parent_message_body": "yo"},
        "message_type": "user_intro",
        "source_broadcaster_user_id": "99", "source_broadcaster_user_name": "Other"})",
                                                  badges));
    EXPECT_EQ(message.kind, ChatEventKind::support);
    EXPECT_EQ(message.native_id, "m1");
    EXPECT_EQ(message.ts, 1709287200000);
    EXPECT_EQ(message.text, "hi Kappa you");
    ASSERT_EQ(message.parts.size(), 4u);
    EXPECT_EQ(message.parts[0], ChatPart(Text{"hi "}));
    EXPECT_EQ(message.parts[1], ChatPart(twitch_emote_part("Kappa", "25", true)));
    EXPECT_EQ(message.parts[2], ChatPart(Text{" you@bob"}));
    EXPECT_EQ(message.parts[3], ChatPart(Mention{"ann"}));
    ASSERT_TRUE(message.author.has_value());
    EXPECT_EQ(message.author->display, "Viewer");
    EXPECT_TRUE(message.author->roles.moderator);
    EXPECT_FALSE(message.author->roles.broadcaster);
    ASSERT_EQ(message.author->badges.size(), 1u);
    EXPECT_EQ(message.author->badges[0].label, "Moderator");
    ASSERT_TRUE(message.amount.has_value());
    EXPECT_EQ(message.amount->display, "1 bit");
    ASSERT_TRUE(message.reply_to.has_value());
    EXPECT_EQ(*message.reply_to, (ChatReplyTo{"p1", "Bob", "yo"}));
    EXPECT_TRUE(message.flags.first_message);
    EXPECT_EQ(meta_text(message),
              R"({"message_type":"user_intro","shared_from":{"channel":"Other"},)"
              R"("source_broadcaster_user_name":"Other"})");
    EXPECT_EQ(twitch_emote_part("Kappa", "25", true).url,
              "https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/2.0");

    const ChatEvent plain = only_event(dispatch("channel.chat.message", R"({
        "broadcaster_user_id": "42", "chatter_user_id": "42", "chatter_user_login": "streamer",
        "message": {"text": "just text"}, "message_type": "text", "cheer": {"bits": 5.5},
        "source_broadcaster_user_id": "42", "source_broadcaster_user_name": "Me"})"));
    EXPECT_EQ(plain.kind, ChatEventKind::message);
    EXPECT_EQ(plain.parts, std::vector<ChatPart>{Text{"just text"}});
    EXPECT_TRUE(plain.author->roles.broadcaster);
    EXPECT_EQ(plain.author->display, "streamer");
    EXPECT_EQ(meta_text(plain), R"({"source_broadcaster_user_name":"Me"})");  // no shared_from

    const ChatEvent powered = only_event(dispatch("channel.chat.message", R"({
        "message": {"text": "big"}, "message_type": "power_ups_message_effect"})"));
    EXPECT_NE(powered.meta.find("effect"), nullptr);

    for (const char* dropped : {R"({"message": {"text": "x"}, "is_source_only": true})",
                                R"({"message": {"text": "", "fragments": []}})"}) {
        EXPECT_TRUE(dispatch("channel.chat.message", dropped).empty()) << dropped;
    }
}

TEST(EventSubDispatch, NoticesAnnouncementsAndModeration) {
    const ChatEvent announcement = only_event(dispatch("channel.chat.notification", R"({
        "notice_type": "announcement", "chatter_user_login": "mod",
        "message": {"text": "hello"}, "announcement": {"color": "blue"}})"));
    EXPECT_EQ(announcement.kind, ChatEventKind::announcement);
    EXPECT_EQ(announcement.accent, "#00D6D6");
    EXPECT_EQ(announcement.title, "Announcement");
    EXPECT_EQ(meta_text(announcement), R"({"color":"blue"})");
    const ChatEvent uncoloured = only_event(dispatch("channel.chat.notification", R"({
        "notice_type": "announcement", "chatter_is_anonymous": "true"})"));
    EXPECT_EQ(uncoloured.accent, "#9146FF");
    EXPECT_FALSE(uncoloured.author.has_value());
    EXPECT_EQ(meta_text(uncoloured), R"({"color":null})");

    const ChatEvent notice = only_event(dispatch("channel.chat.notification", R"({
        "notice_type": "pay_it_forward", "message": {"text": "thanks"}})"));
    EXPECT_EQ(notice.kind, ChatEventKind::system);
    EXPECT_EQ(notice.text, "pay it forward — thanks");
    EXPECT_EQ(notice.parts,
              (std::vector<ChatPart>{Text{"pay it forward"}, Text{" — "}, Text{"thanks"}}));
    EXPECT_EQ(meta_text(notice),
              R"({"notice_type":"pay_it_forward","source_broadcaster_user_login":null})");
    EXPECT_TRUE(dispatch("channel.chat.notification", R"({"notice_type": "resub"})").empty());

    const auto deleted = dispatch("channel.chat.message_delete", R"({"message_id": "m9"})");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(std::get<a::DeleteMessage>(deleted[0]).message_id, "m9");
    const auto banned =
        dispatch("channel.ban", R"({"user_id": "7", "moderator_user_login": "mod"})");
    ASSERT_EQ(banned.size(), 1u);
    EXPECT_EQ(std::get<a::RemoveUserMessages>(banned[0]).removed_by, "mod");
    const auto cleared = dispatch("channel.chat.clear_user_messages", R"({"target_user_id": "7"})");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(std::get<a::RemoveUserMessages>(cleared[0]).removed_by, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<a::ClearChat>(dispatch("channel.chat.clear", "null").at(0)));
    for (const char* type : {"channel.chat.message_delete", "channel.ban",
                             "channel.chat.clear_user_messages", "channel.cheer"}) {
        EXPECT_TRUE(dispatch(type, "{}").empty()) << type;
    }

    for (const char* unknown : {"channel.vip.add", "Channel.Follow"}) {
        const ChatEvent event = only_event(dispatch(unknown, "{}"));
        EXPECT_EQ(event.text, "Twitch: " + std::string(unknown));
        EXPECT_EQ(event.native_id, "n1");
    }
}

TEST(EventSubDispatch, ChannelEventsAmountsAndTexts) {
    const struct {
        const char* type;
        const char* event;
        ChatEventKind kind;
        const char* display;  // the amount's, else the text
    } cases[] = {
        {"channel.subscribe", R"({"user_login": "a", "tier": "1000"})", ChatEventKind::sub,
         "Tier 1"},
        {"channel.subscribe", R"({"user_login": "a"})", ChatEventKind::sub, "1 month"},
        {"channel.subscription.gift", R"({"total": 0})", ChatEventKind::gift_sub, "1 gift sub"},
        {"channel.subscription.gift", R"({"total": 5, "tier": "2000"})", ChatEventKind::gift_sub,
         "5 gift subs"},
        {"channel.subscription.message", R"({"cumulative_months": 14})", ChatEventKind::resub,
         "14 months"},
        {"channel.subscription.message", R"({"cumulative_months": 0})", ChatEventKind::resub,
         "0 months"},
        {"channel.subscription.message", "{}", ChatEventKind::resub, "1 month"},
        {"channel.raid", R"({"from_broadcaster_user_login": "raider", "viewers": 1})",
         ChatEventKind::raid, "1 viewer"},
        {"channel.channel_points_custom_reward_redemption.add",
         R"({"id": "r1", "reward": {"title": "Hydrate", "cost": 1}})", ChatEventKind::redemption,
         "1 points"},
        {"channel.update", "{}", ChatEventKind::system, "Twitch:  · no category"},
        {"channel.ad_break.begin", R"({"duration_seconds": 90, "is_automatic": "true"})",
         ChatEventKind::system, "Twitch ad break: 90 seconds (automatic)"},
        {"channel.ad_break.begin", R"({"duration_seconds": "30", "requester_user_login": "me"})",
         ChatEventKind::system, "Twitch ad break: 30 seconds (started by me)"},
        {"channel.shoutout.create", R"({"viewer_count": 12})", ChatEventKind::system,
         "Shoutout to  (12 watching)"},
        {"channel.shoutout.receive", R"({"from_broadcaster_user_name": "Pal", "viewer_count": 3})",
         ChatEventKind::system, "Pal shouted you out to 3 viewers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.event);
        const ChatEvent event = only_event(dispatch(c.type, c.event));
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.amount ? event.amount->display : event.text, c.display);
    }
    EXPECT_TRUE(dispatch("channel.subscribe", R"({"is_gift": true})").empty());
    const ChatEvent anonymous = only_event(
        dispatch("channel.subscription.gift", R"({"is_anonymous": true, "user_name": "X"})"));
    EXPECT_EQ(anonymous.author->display, "Anonymous");
    const ChatEvent resub = only_event(dispatch("channel.subscription.message", R"({
        "message": {"text": "héllo Kappa", "emotes": [{"begin": 6, "end": 10, "id": "25"}]}})"));
    EXPECT_EQ(resub.parts,
              (std::vector<ChatPart>{Text{"héllo "}, twitch_emote_part("Kappa", "25", false)}));
    const ChatEvent redemption = only_event(dispatch(
        "channel.channel_points_custom_reward_redemption.add",
        R"({"id": "r1", "user_input": "please", "reward": {"id": "w", "title": "T", "cost": 5}})"));
    EXPECT_EQ(redemption.native_id, "r1");
    EXPECT_EQ(redemption.text, "please");
    EXPECT_EQ(meta_text(redemption), R"({"prompt":null,"rewardId":"w","status":null})");

    const auto raid_out = dispatch("channel.raid", R"({"from_broadcaster_user_login": "STREAMER",
        "to_broadcaster_user_login": "pal", "to_broadcaster_user_name": "Pal", "viewers": 0})");
    ASSERT_EQ(raid_out.size(), 2u);
    EXPECT_EQ(std::get<a::RaidSignal>(raid_out[0]).target_login, "pal");
    EXPECT_EQ(std::get<a::Publish>(raid_out[1]).event.text, "Raided Pal with 0 viewers");

    const auto online = dispatch("stream.online", "{}");
    ASSERT_EQ(online.size(), 2u);
    EXPECT_TRUE(std::get<a::LiveState>(online[0]).live);
    EXPECT_EQ(std::get<a::Publish>(online[1]).event.text, "You're live on Twitch");
}

TEST(EventSubDispatch, LiveCardsDescribeTheWholeStateUnderOneNativeId) {
    const struct {
        const char* type;
        const char* event;
        const char* title;
        const char* text;
        const char* status;
    } cases[] = {
        {"channel.poll.progress",
         R"({"id": "P", "title": "Pick", "choices": [{"title": "a", "votes": 3}, {"title": "b", "votes": 1}]})",
         "Poll: Pick · 4 votes", "a: 75%\nb: 25%", "active"},
        {"channel.poll.end", R"({"id": "P", "title": "Pick", "choices": [{"title": "a"}]})",
         "Poll: Pick · ended", "a: 0%", "completed"},
        {"channel.poll.begin",
         R"({"id": "P", "choices": [{"title": "a", "votes": 1}, {"title": "b", "votes": 1}, {"title": "c", "votes": 1}]})",
         "Poll:  · 3 votes", "a: 33%\nb: 33%\nc: 33%", "active"},
        {"channel.prediction.end",
         R"({"id": "Q", "title": "Win?", "winning_outcome_id": "o2", "outcomes": [
             {"id": "o1", "title": "yes", "channel_points": 100}, {"id": "o2", "title": "no", "channel_points": 300}]})",
         "Prediction: Win? · settled", "yes: 25%\n✓ no: 75%", "resolved"},
        {"channel.prediction.end", R"({"id": "Q", "status": "canceled"})",
         "Prediction:  · refunded", "", "canceled"},
        {"channel.prediction.lock", R"({"id": "Q"})", "Prediction:  · locked", "", "locked"},
        {"channel.goal.progress",
         R"({"id": "G", "type": "new_subscription", "current_amount": 150, "target_amount": 100, "is_achieved": true})",
         "Goal: new subscription goal · 150/100", "150 of 100 new subscription", "active"},
        {"channel.goal.end", R"({"id": "G", "description": "Subs", "is_achieved": false})",
         "Goal: Subs · 0/0 · ended", "0 of 0 ", "ended"},
        {"channel.hype_train.progress",
         R"({"id": "H", "level": 2, "progress": 300, "goal": 1000,
             "top_contributions": [{"user_name": "Fan", "total": 500, "type": "bits"}]})",
         "Hype Train · level 2", "300 of 1000 to level 3\nFan: 500 bits", "active"},
        {"channel.hype_train.end", R"({"id": "H", "level": 4, "progress": 3, "goal": 9})",
         "Hype Train ended at level 4", "", "ended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto actions = dispatch(c.type, c.event);
        ASSERT_EQ(actions.size(), 1u);
        const ChatEvent& card = std::get<a::Upsert>(actions[0]).event;
        EXPECT_EQ(card.kind, ChatEventKind::card);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.text, c.text);
        const json::Value* status = card.meta.find("status");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(*status->if_string(), c.status);
    }
    EXPECT_EQ(only_event(dispatch("channel.poll.begin", R"({"id": "P"})")).native_id, "poll:P");
    EXPECT_TRUE(dispatch("channel.goal.begin", "{}").empty());  // no id: no card
}

TEST(EventSubDispatch, FieldReadersTakeDefaultsForOtherTypes) {
    const json::Value object =
        dispatch_json(R"({"n": 7, "neg": -3, "big": 1e30, "f": 2.9, "s": "+12",
        "bad": "1a", "sign": "+", "t": true, "ts": "true", "T": "True", "e": ""})");
    EXPECT_EQ(unsigned_field(object, "n"), 7u);
    EXPECT_EQ(unsigned_field(object, "neg"), 0u);
    EXPECT_EQ(unsigned_field(object, "big"), UINT64_MAX);
    EXPECT_EQ(unsigned_field(object, "f"), 2u);
    EXPECT_EQ(unsigned_field(object, "s"), 12u);
    EXPECT_EQ(unsigned_field(object, "bad"), std::nullopt);
    EXPECT_EQ(unsigned_field(object, "sign"), std::nullopt);
    EXPECT_EQ(unsigned_field(object, "missing"), std::nullopt);
    EXPECT_TRUE(flag_field(object, "t"));
    EXPECT_TRUE(flag_field(object, "ts"));
    EXPECT_FALSE(flag_field(object, "T"));
    EXPECT_EQ(nonempty_text_field(object, "e"), std::nullopt);

    const std::string eight = "abcdefgh";
    EXPECT_EQ(emote_ranges_to_parts(eight, dispatch_json(R"([{"begin": 3, "end": 7, "id": "1"},
                                                      {"begin": 3, "end": 7, "id": "1"}])")),
              (std::vector<ChatPart>{Text{"abc"}, twitch_emote_part("defgh", "1", false)}));
    EXPECT_EQ(emote_ranges_to_parts(eight, dispatch_json(R"([{"begin": 3, "end": 8, "id": "1"}])")),
              std::vector<ChatPart>{Text{eight}});
    EXPECT_EQ(emote_ranges_to_parts("😀ab", dispatch_json(R"([{"begin": 1, "end": 2, "id": "9"}])")),
              (std::vector<ChatPart>{Text{"😀"}, twitch_emote_part("ab", "9", false)}));
}

}  // namespace
}  // namespace tandra::chat
