// How Rumble's Live Stream API answers become chat events, once each.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/rumble/rumble_events.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value answer_of(std::string_view text) { return json::parse_json_value(text).value(); }

std::string message(std::string_view name, std::string_view at, std::string_view text) {
    return std::string(R"({"username": ")") + std::string(name) + R"(", "created_on": ")" +
           std::string(at) + R"(", "text": ")" + std::string(text) + R"("})";
}

std::string stream_answer(const std::vector<std::string>& messages, std::string_view rants = "[]") {
    std::string joined;
    for (const std::string& m : messages) {
        joined += (joined.empty() ? "" : ",") + m;
    }
    return R"({"username": "Owner", "livestreams": [{"is_live": true, "created_on":
        "2024-05-01T10:00:00+00:00", "chat": {"recent_messages": [)" + joined +
           R"(], "recent_rants": )" + std::string(rants) + "}}]}";
}

std::vector<std::string> texts(const std::vector<ChatEvent>& events) {
    std::vector<std::string> out;
    for (const ChatEvent& event : events) {
        out.push_back(event.text);
    }
    return out;
}

TEST(RumbleEvents, TheFirstAnswerIsTheBacklogAndEachItemComesOnce) {
    RumbleSeen seen;
    const std::string a = message("ann", "2024-05-01T10:01:00+00:00", "one");
    const std::string b = message("bob", "2024-05-01T10:02:00+00:00", "two");
    EXPECT_TRUE(rumble_events_from_answer(seen, answer_of(stream_answer({a, b})), "c").empty());
    EXPECT_TRUE(rumble_events_from_answer(seen, answer_of(stream_answer({a, b})), "c").empty());
    const std::string late = message("cat", "2024-05-01 09:59:00", "three");
    const auto events = rumble_events_from_answer(
        seen, answer_of(stream_answer({a, b, late, late, message("dan", "x", "four")})), "c");
    EXPECT_EQ(texts(events), (std::vector<std::string>{"three", "four"}));  // by time
    EXPECT_THAT(events.at(0).native_id.value(), ::testing::MatchesRegex("rumble:[0-9a-f]{16}"));
    EXPECT_EQ(events.at(0).platform, ChatPlatform::rumble);

    RumbleSeen again{{}, {}, true};
    const auto same = rumble_events_from_answer(again, answer_of(stream_answer({late})), "c");
    EXPECT_EQ(same.at(0).native_id, events.at(0).native_id);  // the same id in every poll
}

TEST(RumbleEvents, AnOldItemComesAgainOnceItLeftTheMemory) {
    RumbleSeen seen{{}, {}, true};
    const std::string old = message("ann", "t0", "old");
    EXPECT_EQ(texts(rumble_events_from_answer(seen, answer_of(stream_answer({old})), "c")),
              (std::vector<std::string>{"old"}));
    std::vector<std::string> newer;
    for (size_t i = 0; i < rumble_seen_limit; ++i) {
        newer.push_back(message("n", "t" + std::to_string(i + 1), "x"));
    }
    rumble_events_from_answer(seen, answer_of(stream_answer(newer)), "c");
    EXPECT_EQ(texts(rumble_events_from_answer(seen, answer_of(stream_answer({old})), "c")),
              (std::vector<std::string>{"old"}));
}

TEST(RumbleEvents, StreamsRantsFollowsSubscriptionsAndAuthors) {
    RumbleSeen seen{{}, {}, true};
    const auto events = rumble_events_from_answer(seen, answer_of(R"({"username": "Owner",
        "livestreams": [
          {"is_live": false, "created_on": "2024-05-01 12:00:00+02:00", "chat": {"recent_messages": [{"text": "stale"}]}},
          {"is_live": true, "created_on": "2024-05-01 10:00:00+00:00", "chat": {"recent_messages": [{"text": "early"}]}},
          {"is_live": true, "created_on": "2024-05-01 11:00:00+00:00", "chat": {
             "recent_messages": [{"username": "owner", "text": "hi", "created_on": "2024-05-01 12:00:00-05:30",
                                  "badges": ["locals_supporter", "admin", 7]}],
             "recent_rants": [{"username": "r", "amount_cents": 1999, "created_on": "2024-05-01 17:31:00+00:00"},
                              {"username": "z", "created_on": "2024-05-01 17:32:00+00:00"}]}}],
        "followers": {"recent_followers": [{"username": "f", "followed_on": "2024-05-01 18:00:00+00:00"}]},
        "subscribers": {"recent_subscribers": [{"username": "", "user": "abc", "subscribed_on": "2024-05-01 19:00:00+00:00"}]}})"),
                                              "chan");
    ASSERT_EQ(texts(events), (std::vector<std::string>{"hi", "", "", "", ""}));
    const ChatEvent& hi = events[0];
    EXPECT_EQ(hi.ts, 1714584600000);  // 17:30 UTC
    EXPECT_TRUE(hi.author->roles.broadcaster);
    EXPECT_TRUE(hi.author->roles.moderator);
    EXPECT_TRUE(hi.author->roles.subscriber);
    EXPECT_EQ(hi.author->badges.at(0), (ChatBadge{"locals_supporter", "locals supporter", std::nullopt, false}));
    EXPECT_EQ(events[1].amount, (ChatAmount{19.99, "USD", "$19.99", std::nullopt, std::nullopt}));
    EXPECT_EQ(events[1].title, "Rant");
    EXPECT_EQ(events[2].amount->display, "$0.00");
    EXPECT_EQ(events[3].kind, ChatEventKind::follow);
    EXPECT_TRUE(events[3].parts.empty());
    EXPECT_EQ(events[4].kind, ChatEventKind::sub);
    EXPECT_EQ(events[4].author->login, "abc");
    EXPECT_EQ(rumble_dollars(5), "$0.05");
}

TEST(RumbleEvents, OnlyALiveStreamApiAddressWithAKeyIsAccepted) {
    const std::pair<const char*, bool> cases[] = {
        {"  https://rumble.com/-livestream-api/get-data?key=abc ", true},
        {"https://rumble.com/-livestream-api/get-data", false},
        {"http://rumble.com/-livestream-api/get-data?key=abc", false},
        {"https://rumble.com.evil/-livestream-api/?key=abc", false},
    };
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(is_rumble_api_address(text), accepted) << text;
    }
}

}  // namespace
}  // namespace tandra::chat
