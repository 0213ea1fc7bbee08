#include "chat/lists/stream_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/lists/chat_errors.h"
#include "chat/lists/payload_lists.h"
#include "chat/lists/platform_events.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Array array_of(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value && value->if_array()) << text;
    return value && value->if_array() ? *value->if_array() : json::Array();
}

TEST(StreamChoice, CurrentRumbleStream) {
    struct RumbleCase {
        const char* name;
        std::string_view streams;
        std::optional<uint64_t> want;  // the chosen element's "n"
    };
    const RumbleCase cases[] = {
        {"empty", "[]", std::nullopt},
        {"same time, later wins",
         R"([{"n":1,"is_live":true,"created_on":"2024-05-01T10:00:00-04:00"},
             {"n":2,"is_live":true,"created_on":"2024-05-01T10:00:00-04:00"}])",
         2},
        {"latest live",
         R"([{"n":1,"is_live":true,"created_on":"2024-05-01T12:00:00+00:00"},
             {"n":2,"is_live":false,"created_on":"2024-06-01T12:00:00+00:00"},
             {"n":3,"is_live":true,"created_on":"2024-05-01T10:00:00-04:00"}])",
         3},
        {"no time loses to a time", R"([{"n":1,"is_live":true},
             {"n":2,"is_live":true,"created_on":"2024-05-01T10:00:00-04:00"}])",
         2},
        {"the only live one", R"([{"n":1,"is_live":true},
             {"n":2,"created_on":"2024-05-01T10:00:00-04:00"}])",
         1},
        {"none live, unreadable times",
         R"([{"n":1},{"n":2,"created_on":"x"},{"n":3,"created_on":5}])", 3},
    };
    for (const RumbleCase& c : cases) {
        const json::Array streams = array_of(c.streams);
        const json::Value* chosen = current_rumble_stream(streams);
        EXPECT_EQ(chosen ? member_unsigned(*chosen, "n") : std::nullopt, c.want) << c.name;
    }
    EXPECT_EQ(rumble_time("2024-05-01T12:30:00+02:00"), int64_t{1714559400000});
    EXPECT_EQ(rumble_time("2024-05-01T12:30:00-0130"), int64_t{1714566600000 + 90 * 60000});
}

TEST(StreamChoice, YouTubeCandidates) {
    const std::vector<BroadcastCandidate> candidates = {{{"b1", "c1", "one", "ch"}, "s1"},
                                                        {{"b2", "c2", "two", "ch"}, ""},
                                                        {{"b3", "c3", "three", "ch"}, "s1"}};
    const auto ids = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& entry : list) {
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, YouTubeBroadcast>) {
                out.push_back(entry.id);
            } else {
                out.push_back(entry.broadcast.id);
            }
        }
        return out;
    };
    EXPECT_THAT(ids(youtube_broadcasts_not_skipped(candidates, {})),
                ::testing::ElementsAre("b1", "b2", "b3"));
    EXPECT_THAT(ids(youtube_broadcasts_not_skipped(candidates, {"b1"})),
                ::testing::ElementsAre("b2", "b3"));
    EXPECT_THAT(ids(youtube_broadcast_on_stream(candidates, {"b1"}, "s1")),
                ::testing::ElementsAre("b3"));
    EXPECT_THAT(ids(youtube_broadcast_on_stream(candidates, {}, "")), ::testing::ElementsAre("b2"));
}

TEST(PlatformEvents, ResubRangesAndKickSubscriptions) {
    const json::Array emotes = array_of(R"([
        {"begin":0,"end":4,"id":"a"}, {"begin":"3","end":5,"id":"b"}, {"begin":2,"end":6,"id":"c"},
        {"begin":4,"end":2,"id":"d"}, {"begin":0,"end":1,"id":7}, {"begin":0,"end":1,"id":""},
        {"begin":"x","end":1,"id":"e"}, 5])");
    EXPECT_THAT(resub_emote_ranges(emotes, 6),
                ::testing::ElementsAre(EmoteRange{0, 4, "a"}, EmoteRange{3, 5, "b"}));

    EXPECT_EQ(missing_kick_subscriptions({}).size(), kick_events.size());
    std::set<std::pair<std::string, int64_t>> all;
    for (const KickEvent& event : kick_events) {
        all.emplace(event.name, event.version);
    }
    EXPECT_TRUE(missing_kick_subscriptions(all).empty());
    all.erase({"chat.message.sent", 1});
    all.emplace("chat.message.sent", 2);
    EXPECT_EQ(missing_kick_subscriptions(all),
              (json::Array{json::Object{{"name", "chat.message.sent"}, {"version", 1}}}));
}

TEST(ChatErrors, TextsAndExpiredMessages) {
    EXPECT_EQ(raid_error_text({RaidErrorKind::refused, "Twitch said no"}), "Twitch said no");
    EXPECT_EQ(raid_error_key(RaidErrorKind::needs_update), "needs_update");
    EXPECT_EQ(raid_error_key(RaidErrorKind::sign_in), "sign_in");
    EXPECT_EQ(sio_error_text(sio_errors::CantReach{"refused"}), "can't reach the server: refused");
    EXPECT_EQ(sio_error_text(sio_errors::Dropped{"eof"}), "the connection dropped: eof");
    EXPECT_EQ(sio_error_text(sio_errors::StoppedAnswering{}), "the server stopped answering");

    using std::chrono::seconds;
    const std::chrono::steady_clock::time_point zero{};
    std::vector<WaitingMessage<int>> queue = {
        {zero, 0}, {zero + seconds(30), 30}, {zero + seconds(50), 50}};
    auto [expired, fresh] = split_expired_messages(std::move(queue), zero + seconds(95));
    ASSERT_EQ(expired.size(), 2u);
    EXPECT_EQ(expired[0].message, 0);
    EXPECT_EQ(expired[1].message, 30);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].message, 50);
    const auto edge = split_expired_messages<int>(
        {{zero, 1}, {zero - std::chrono::nanoseconds(1), 2}, {zero + seconds(90), 3}},
        zero + seconds(60));
    ASSERT_EQ(edge.first.size(), 1u);
    EXPECT_EQ(edge.first[0].message, 2);
    EXPECT_EQ(edge.second.size(), 2u);
    EXPECT_TRUE(split_expired_messages<int>({}, zero).first.empty());
}

}  // namespace
}  // namespace tandra::chat
