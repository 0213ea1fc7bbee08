#include "chat/twitch/twitch_event_parts.h"

#include <gtest/gtest.h>

#include "chat/twitch/twitch_endpoints.h"
#include "chat/twitch/twitch_session.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

json::Value json_of(std::string_view text) { return json::parse_json_value(text).value(); }

ChatAuthor author(std::string id, std::string login, std::string display) {
    ChatAuthor made;
    made.id = std::move(id);
    made.login = std::move(login);
    made.display = std::move(display);
    return made;
}

TwitchBadgeMap sample_badges() {
    TwitchBadgeMap map;
    read_twitch_badges(json_of(R"({"data":[
        {"set_id":"moderator","versions":[{"id":"1","title":"Moderator","image_url_2x":"https://b/m"}]},
        {"set_id":"founder","versions":[{"id":"0"}]},
        {"set_id":"global_mod","versions":[{"id":"1","title":"Global"}]},
        {"versions":[{"id":"1"}]},
        {"set_id":"moderator","versions":[{"id":"1","title":"Mod again"},{"title":"no id"}]}]})"),
                       map);
    return map;
}

TEST(TwitchBadges, AnswersFillTheTableAndLaterEntriesWin) {
    const TwitchBadgeMap map = sample_badges();
    const TwitchBadgeMap expected = {
        {{"moderator", "1"}, {"Mod again", ""}},
        {{"founder", "0"}, {"founder", ""}},
        {{"global_mod", "1"}, {"Global", ""}},
    };
    EXPECT_EQ(map, expected);
}

TEST(TwitchEventParts, SkeletonsAndTheirAuthors) {
    const TwitchBadgeMap badges = sample_badges();
    struct Case {
        std::string name;
        std::string payload;
        std::string prefix;
        ChatAuthor author;
    };
    ChatAuthor owner = author("42", "me", "Me");
    owner.color = "#FF0000";
    owner.roles.broadcaster = true;
    ChatAuthor founder = author("7", "fan", "fan");
    founder.roles.subscriber = true;
    founder.badges = {ChatBadge{"founder", "founder", std::nullopt, false}};
    ChatAuthor staff = author("", "x", "x");
    staff.roles.staff = true;
    staff.badges = {ChatBadge{"global_mod", "Global", std::nullopt, false}};
    const std::vector<Case> cases = {
        {"the broadcaster without a badge",
         R"({"chatter_user_id":"42","chatter_user_login":"me","chatter_user_name":"Me","color":"#FF0000"})",
         "chatter", owner},
        {"founder, empty colour, empty name",
         R"({"user_id":"7","user_login":"fan","user_name":"","color":"","badges":[{"set_id":"founder","id":"0"}]})",
         "user", founder},
        {"global mod", R"({"chatter_user_login":"x","badges":[{"set_id":"global_mod","id":"1"}]})",
         "chatter", staff},
    };
    for (const Case& c : cases) {
        TwitchEventContext context{"chan", "", json_of(c.payload), "2024-05-01T10:00:00Z", "42",
                                   &badges};
        const ChatEvent event = twitch_event_skeleton(context, ChatEventKind::message, c.prefix);
        EXPECT_EQ(event.author, c.author) << c.name;
        EXPECT_EQ(event.platform, ChatPlatform::twitch);
        EXPECT_EQ(event.channel, "chan");
        EXPECT_EQ(event.native_id, std::nullopt);
        EXPECT_EQ(event.ts, 1714557600000);
    }
    TwitchEventContext plain{"chan", "msg-1", json_of("{}"), "not a time", "42", nullptr};
    const ChatEvent event = twitch_event_skeleton(plain, ChatEventKind::raid);
    EXPECT_FALSE(event.author);
    EXPECT_EQ(event.native_id, "msg-1");
    EXPECT_GT(event.ts, 1714557600000);  // the current time
    EXPECT_EQ(event.meta, json::Value());
}

TEST(TwitchEventParts, NamesTimesGoalsAndTiers) {
    const json::Value payload = json_of(
        R"({"requester_user_name":"","requester_user_login":"req","user_user_name":"doubled",
            "started_at":"2024-05-01T10:00:01Z"})");
    EXPECT_EQ(twitch_event_user_name(payload, "requester"), "req");
    EXPECT_EQ(twitch_event_user_name(payload, "user"), "doubled");
    EXPECT_EQ(twitch_event_user_name(payload, "to_broadcaster"), "");
    EXPECT_EQ(twitch_event_time(payload, "2024-05-01T10:00:00Z"), 1714557601000);
    EXPECT_EQ(twitch_event_time(json_of("{}"), "2024-05-01T10:00:00Z"), 1714557600000);
    EXPECT_EQ(twitch_goal_title("new_sub_count"), "new sub count goal");
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> tiers = {
        {"1000", "Tier 1"}, {"2000", "Tier 2"}, {"3000", "Tier 3"}, {"prime", "prime"},
        {std::nullopt, std::nullopt}};
    for (const auto& [tier, name] : tiers) {
        EXPECT_EQ(twitch_tier_name(tier), name);
    }
    EXPECT_EQ(anonymous_twitch_author(), author("", "", "Anonymous"));
    EXPECT_EQ(one_item_list(5), std::vector<int>{5});
}

TEST(TwitchEventParts, MetaMergesOnlyObjectsIntoObjects) {
    ChatEvent event;
    event.meta = json_of(R"({"a":1,"b":2})");
    event = merge_event_meta(std::move(event), json_of(R"({"b":3,"c":4})"));
    EXPECT_EQ(event.meta, json_of(R"({"a":1,"b":3,"c":4})"));
    event = merge_event_meta(std::move(event), json_of("[1]"));
    EXPECT_EQ(event.meta, json_of(R"({"a":1,"b":3,"c":4})"));
    ChatEvent bare;  // meta null: an object is dropped
    EXPECT_EQ(merge_event_meta(bare, json_of(R"({"x":1})")).meta, json::Value());
}

TEST(TwitchEventParts, TextsEqualIgnoringAsciiCaseAndBadgeRanks) {
    EXPECT_TRUE(same_text_ignoring_case("HeLLo", "hello"));
    EXPECT_FALSE(same_text_ignoring_case("hello", "hello "));
    EXPECT_FALSE(same_text_ignoring_case("É", "é"));
    const std::vector<std::pair<ServiceBadge, uint32_t>> ranks = {
        {{"subscriber", 2}, 2},  {{"subscriber", 7}, 12}, {{"broadcaster", {}}, 10},
        {{"mod", {}}, 11},       {{"moderator", 5}, 11},  {{"team-red", {}}, 90},
        {{"team", 9}, 90},       {{"teamwork", {}}, 50},  {{"vip", 0}, 0},
    };
    for (const auto& [badge, rank] : ranks) {
        EXPECT_EQ(service_badge_rank(badge), rank) << badge.key;
    }
}

TEST(TwitchEventSub, SubscriptionConditions) {
    const std::vector<std::pair<TwitchCondition, std::string>> cases = {
        {TwitchCondition::broadcaster, R"({"broadcaster_user_id":"9"})"},
        {TwitchCondition::broadcaster_and_user, R"({"broadcaster_user_id":"9","user_id":"9"})"},
        {TwitchCondition::broadcaster_and_moderator,
         R"({"broadcaster_user_id":"9","moderator_user_id":"9"})"},
        {TwitchCondition::to_broadcaster, R"({"to_broadcaster_user_id":"9"})"},
        {TwitchCondition::from_broadcaster, R"({"from_broadcaster_user_id":"9"})"},
        {static_cast<TwitchCondition>(17), R"({"broadcaster_user_id":"9"})"},
    };
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(json::to_compact_text(twitch_subscription_condition(kind, "9")), text);
    }
}

TEST(TwitchEventSub, ReadersWithFallbacks) {
    const std::vector<std::pair<std::string, std::string>> types = {
        {R"({"metadata":{"subscription_type":"channel.raid"},"payload":{"subscription":{"type":""}}})", ""},
        {R"({"metadata":{"subscription_type":"channel.raid"},"payload":{}})", "channel.raid"},
        {R"({"metadata":{"subscription_type":5}})", ""},
        {R"({"payload":{"subscription":{"type":"stream.online"}}})", "stream.online"},
        {R"([1])", ""},
    };
    for (const auto& [message, type] : types) {
        EXPECT_EQ(notification_subscription_type(json_of(message)), type) << message;
    }
    EXPECT_EQ(reply_parent_name(json_of(R"({"parent_user_login":"","parent_user_name":"Ann"})")),
              "Ann");
    EXPECT_EQ(reply_parent_name(json_of(R"({"parent_user_login":"ann","parent_user_name":"Ann"})")),
              "ann");
    EXPECT_EQ(reply_parent_name(json_of(R"({"parent_user_login":""})")), std::nullopt);
    EXPECT_EQ(reply_parent_name(json_of("null")), std::nullopt);
    EXPECT_EQ(shared_source_channel(json_of(R"({"source_broadcaster_user_login":"other"})")),
              "other");
    EXPECT_EQ(shared_source_channel(json_of(R"({"source_broadcaster_user_login":7})")),
              std::nullopt);
    const TwitchEndpoints endpoints;
    EXPECT_EQ(endpoints.auth_base + "/oauth2/device", "https://id.twitch.tv/oauth2/device");
    EXPECT_TRUE(endpoints.eventsub_url.starts_with("wss://"));
    EXPECT_TRUE(endpoints.eventsub_url.ends_with("/ws"));
}

}  // namespace
}  // namespace tandra::chat
