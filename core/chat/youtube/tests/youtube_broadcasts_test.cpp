#include <gtest/gtest.h>

#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/youtube_broadcasts.h"
#include "chat/youtube/youtube_stream_keys.h"

namespace tandra::chat {
namespace {

using testing::Route;
using std::chrono::seconds;

const std::string active_list =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails,status&broadcastStatus=active&"
    "broadcastType=all&maxResults=50";
const std::string upcoming_list =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails,status&broadcastStatus=upcoming&"
    "broadcastType=all&maxResults=50";

std::string broadcast(const std::string& id, const std::string& stream, const std::string& status,
                      const std::string& title = "") {
    return R"({"id":")" + id + R"(","snippet":{"title":")" + title +
           R"("},"contentDetails":{"boundStreamId":")" + stream +
           R"("},"status":{"lifeCycleStatus":")" + status + R"(","privacyStatus":"public"}})";
}
std::string items(const std::vector<std::string>& list) {
    std::string text = "{\"items\":[";
    for (size_t i = 0; i < list.size(); ++i) {
        text += (i ? "," : "") + list[i];
    }
    return text + "]}";
}

// A test's clock: sleeping moves it on at once.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    WaitClock clock() {
        return {[this] { return now; },
                [this](std::chrono::milliseconds span, const std::atomic<bool>&) { now += span; }};
    }
};

class YouTubeBroadcasts : public testing::YouTubeStandIn {
  protected:
    BroadcastRequest request() {
        BroadcastRequest wanted;
        wanted.stream_id = "s1";
        wanted.title = "New";
        wanted.privacy = Privacy::Unlisted;
        return wanted;
    }
    MadeBroadcasts made_;
    std::atomic<bool> cancel_{false};
};

TEST_F(YouTubeBroadcasts, AnActiveBroadcastOfTheStreamIsTakenAsItIs) {
    answer({{active_list, 200, items({broadcast("b0", "s1", "ready"), broadcast("b9", "s2", "live"),
                                      broadcast("b1", "s1", "testing")})}});
    auto prepared = prepare_broadcast(*client(), request(), 0, made_);
    ASSERT_TRUE(prepared.has_value()) << prepared.error();
    EXPECT_EQ(prepared->id, "b1");
    EXPECT_EQ(prepared->units, 1u);
    EXPECT_TRUE(prepared->reused);
    EXPECT_EQ(seen(), std::vector<std::string>{active_list});
}

TEST_F(YouTubeBroadcasts, AReusedBroadcastsDuplicatesAreDeletedOnlyWhenTheStudioMadeThem) {
    answer({{active_list, 200, "{}"},
            {upcoming_list, 200,
             items({broadcast("u1", "s1", "ready", "Old"), broadcast("u2", "s1", "created"),
                    broadcast("u3", "s1", "ready"), broadcast("u4", "s1", "ready")})},
            {"DELETE /youtube/v3/liveBroadcasts?id=u2", 204, ""},
            {"PUT /youtube/v3/liveBroadcasts?part=id,snippet,status", 200, "{}"}});
    made_.add("u2");
    made_.add("u4");
    BroadcastRequest wanted = request();
    wanted.ending = {"u4"};
    auto prepared = prepare_broadcast(*client(), wanted, 0, made_);
    ASSERT_TRUE(prepared.has_value()) << prepared.error();
    EXPECT_EQ(prepared->id, "u1");
    EXPECT_EQ(prepared->units, 2u + 50 + 50);
    EXPECT_EQ(seen(), (std::vector<std::string>{active_list, upcoming_list,
                                                "DELETE /youtube/v3/liveBroadcasts?id=u2",
                                                "PUT /youtube/v3/liveBroadcasts?part=id,snippet,status"}));
    EXPECT_EQ(parsed(server_->requests()[3].body),
              parsed(R"({"id":"u1","snippet":{"title":"New","description":"",
                         "scheduledStartTime":"1970-01-01T00:00:00Z"},"status":{"privacyStatus":"unlisted"}})"));
}

TEST_F(YouTubeBroadcasts, ANewBroadcastWhoseBindFailsIsDeletedAgain) {
    answer({{active_list, 200, "{}"},
            {upcoming_list, 200, "{}"},
            {"POST /youtube/v3/liveBroadcasts?part=id,snippet,status,contentDetails", 200, R"({"id":"n1"})"},
            {"POST /youtube/v3/liveBroadcasts/bind?id=n1&streamId=s1&part=id,contentDetails", 403,
             parsed(R"({"error":{"message":"no"}})")},
            {"DELETE /youtube/v3/liveBroadcasts?id=n1", 204, ""}});
    auto prepared = prepare_broadcast(*client(), request(), 1'714'564'800'000, made_);
    ASSERT_FALSE(prepared.has_value());
    EXPECT_EQ(prepared.error(), "YouTube didn't allow that: no");
    const auto lines = seen();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "DELETE /youtube/v3/liveBroadcasts?id=n1");
    EXPECT_EQ(parsed(server_->requests()[2].body),
              parsed(R"({"snippet":{"title":"New","description":"","scheduledStartTime":"2024-05-01T12:00:00Z"},
                         "status":{"privacyStatus":"unlisted"},"contentDetails":{"enableAutoStart":true,
                         "enableAutoStop":true,"monitorStream":{"enableMonitorStream":false}}})"));
}

TEST_F(YouTubeBroadcasts, ANewBroadcastGetsItsCategoryAndTagsOnItsVideo) {
    answer({{active_list, 200, "{}"},
            {upcoming_list, 200, "{}"},
            {"POST /youtube/v3/liveBroadcasts?part=id,snippet,status,contentDetails", 200, R"({"id":"n1"})"},
            {"POST /youtube/v3/liveBroadcasts/bind?id=n1&streamId=s1&part=id,contentDetails", 200, "{}"},
            {"GET /youtube/v3/videos?part=snippet&id=n1", 200,
             R"({"items":[{"snippet":{"title":"t","categoryId":"10","channelTitle":"x"}}]})"},
            {"PUT /youtube/v3/videos?part=snippet", 200, "{}"}});
    BroadcastRequest wanted = request();
    wanted.category_id = "20";
    wanted.tags = std::vector<std::string>{"a", " A ", "b"};
    auto prepared = prepare_broadcast(*client(), wanted, 0, made_);
    ASSERT_TRUE(prepared.has_value()) << prepared.error();
    EXPECT_FALSE(prepared->reused);
    EXPECT_EQ(prepared->units, 102u + 1 + 50);
    EXPECT_TRUE(made_.contains("n1"));
    EXPECT_EQ(parsed(server_->requests().back().body),
              parsed(R"({"id":"n1","snippet":{"title":"t","categoryId":"20","description":"","tags":["a","b"]}})"));
}

TEST_F(YouTubeBroadcasts, EndingDeletesOnlyTheStudiosNeverLiveBroadcasts) {
    const std::string status_of = "GET /youtube/v3/liveBroadcasts?part=id,status&id=";
    answer({{status_of + "mine", 200, R"({"items":[{"status":{"lifeCycleStatus":"ready"}}]})"},
            {status_of + "users", 200, R"({"items":[{"status":{"lifeCycleStatus":"ready"}}]})"},
            {status_of + "live", 200, R"({"items":[{"status":{"lifeCycleStatus":"live"}}]})"},
            {status_of + "gone", 200, R"({"items":[]})"},
            {"DELETE /youtube/v3/liveBroadcasts?id=mine", 204, ""},
            {"POST /youtube/v3/liveBroadcasts/transition?broadcastStatus=complete&id=live&part=id,status", 403,
             parsed(R"({"error":{"message":"redundantTransition"}})")}});
    made_.add("mine");
    struct Case {
        std::string id;
        EndOutcome outcome;
        uint32_t units;
    };
    for (const Case& c : {Case{"mine", EndOutcome::Deleted, 51}, Case{"users", EndOutcome::NothingToDo, 1},
                          Case{"live", EndOutcome::NothingToDo, 51}, Case{"gone", EndOutcome::NothingToDo, 1}}) {
        auto ended = end_broadcast(*client(), c.id, made_);
        ASSERT_TRUE(ended.result.has_value()) << c.id << ": " << ended.result.error();
        EXPECT_EQ(*ended.result, c.outcome) << c.id;
        EXPECT_EQ(ended.units, c.units) << c.id;
    }
    for (const std::string& line : seen()) {
        EXPECT_NE(line, "DELETE /youtube/v3/liveBroadcasts?id=users");
    }
}

TEST_F(YouTubeBroadcasts, GoingLiveTriesSixTimesFifteenSecondsApartThenGivesUp) {
    answer({{"GET /youtube/v3/liveBroadcasts?part=id,status&id=b1", 200,
             R"({"items":[{"status":{"lifeCycleStatus":"ready"}}]})"},
            {"POST /youtube/v3/liveBroadcasts/transition?broadcastStatus=live&id=b1&part=id,status", 500, "{}"}});
    FakeClock fake;
    const auto outcome = wait_until_live(*client(), "b1", "main", cancel_, seconds(5), seconds(20),
                                         seconds(180), fake.clock());
    EXPECT_EQ(outcome.result, GoLiveOutcome::GaveUp);
    EXPECT_EQ(outcome.units, 37u + 6 * 50);  // a read every 5 s from 0 to 180 s, six attempts
    EXPECT_EQ(fake.now.time_since_epoch(), seconds(180));

    answer({{"GET /youtube/v3/liveBroadcasts?part=id,status&id=b1", 200,
             R"({"items":[{"status":{"lifeCycleStatus":"liveStarting"}}]})"}});
    EXPECT_EQ(wait_until_live(*client(), "b1", "main", cancel_, seconds(5), seconds(20), seconds(180),
                              fake.clock())
                  .result,
              GoLiveOutcome::Live);
}

TEST(YouTubeBroadcastTexts, TitlesPrivacyAndTimesAreWrittenAsYouTubeTakesThem) {
    EXPECT_EQ(broadcast_title("  <b>Hello</b>  ", "x"), "bHello/b");
    EXPECT_EQ(broadcast_title("<<>>", ""), "Live");
    EXPECT_EQ(broadcast_title("   ", " Channel "), "Channel");
    EXPECT_EQ(broadcast_title(std::string(150, 'a'), ""), std::string(100, 'a'));
    EXPECT_EQ(parse_privacy(" Unlisted "), Privacy::Unlisted);
    EXPECT_EQ(parse_privacy("PRIVATE"), Privacy::Private);
    EXPECT_EQ(parse_privacy("secret"), Privacy::Public);
    EXPECT_EQ(format_utc_time(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(format_utc_time(-1), "1969-12-31T23:59:59Z");
    EXPECT_EQ(format_utc_time(951'782'400'999), "2000-02-29T00:00:00Z");
}

TEST(YouTubeIngestion, RtmpsAddressesAlwaysCarryTheirPort) {
    const std::pair<std::string, std::optional<Ingestion>> cases[] = {
        {R"({"rtmpsIngestionAddress":"rtmps://a.youtube.com/live2","streamName":"k"})",
         Ingestion{"rtmps://a.youtube.com:443/live2", "k"}},
        {R"({"rtmpsIngestionAddress":"rtmps://a.youtube.com:1935/live2","streamName":"k"})",
         Ingestion{"rtmps://a.youtube.com:1935/live2", "k"}},
        {R"({"rtmpsIngestionAddress":"rtmps://a.youtube.com","streamName":"k"})",
         Ingestion{"rtmps://a.youtube.com:443/", "k"}},
        {R"({"rtmpsIngestionAddress":"rtmp://x/y","streamName":"k"})", Ingestion{"rtmp://x/y", "k"}},
        {R"({"ingestionAddress":"rtmp://b/live2","streamName":"k"})", Ingestion{"rtmp://b/live2", "k"}},
        {R"({"ingestionAddress":"rtmp://b/live2","streamName":""})", std::nullopt},
        {R"({"streamName":"k"})", std::nullopt},
    };
    for (const auto& [info, expected] : cases) {
        auto stream = json::parse_json_value(R"({"cdn":{"ingestionInfo":)" + info + "}}");
        ASSERT_TRUE(stream.has_value());
        EXPECT_EQ(read_ingestion(*stream), expected) << info;
    }
}

std::string stream(const std::string& id, const std::string& title, const std::string& key,
                   bool reusable = true) {
    return R"({"id":")" + id + R"(","snippet":{"title":")" + title +
           R"("},"contentDetails":{"isReusable":)" + (reusable ? "true" : "false") +
           R"(},"cdn":{"ingestionInfo":{"ingestionAddress":"rtmp://i/live2","streamName":")" + key + R"("}}})";
}

const std::string streams_list =
    "GET /youtube/v3/liveStreams?part=id,snippet,cdn,contentDetails&mine=true&maxResults=50";

TEST_F(YouTubeBroadcasts, AReusableUntakenStreamIsFoundByTheStudiosNames) {
    answer({{streams_list, 200,
             items({stream("x1", "Tandra Studio", "k1"), stream("x3", "Tandra Studio 2", "k3", false),
                    stream("x2", "Tandra Studio 2", "k2")})}});
    auto found = ensure_stream(*client(), {"x1"}, {});
    ASSERT_TRUE(found.has_value()) << found.error();
    EXPECT_EQ(found->id, "x2");
    EXPECT_EQ(found->title, "Tandra Studio 2");
    EXPECT_EQ(found->ingestion, (Ingestion{"rtmp://i/live2", "k2"}));
    EXPECT_EQ(found->units, 1u);
    EXPECT_FALSE(found->created);
}

TEST_F(YouTubeBroadcasts, WithoutOneAStreamIsMadeUnderTheFirstFreeName) {
    answer({{streams_list, 200,
             items({stream("x1", "Tandra Studio", "k1"), stream("x3", "Tandra Studio 3", "k3"),
                    stream("x21", "Tandra Studio 21", "k21")})},
            {"POST /youtube/v3/liveStreams?part=id,snippet,cdn,contentDetails", 200,
             stream("new", "Tandra Studio 2", "k-new")}});
    auto made = ensure_stream(*client(), {"x1"}, {"k3"});
    ASSERT_TRUE(made.has_value()) << made.error();
    EXPECT_EQ(made->id, "new");
    EXPECT_EQ(made->units, 51u);
    EXPECT_TRUE(made->created);
    EXPECT_EQ(parsed(server_->requests().back().body),
              parsed(R"({"snippet":{"title":"Tandra Studio 2","description":"Tandra Studio sends here when you go live from it."},
                         "cdn":{"ingestionType":"rtmp","resolution":"variable","frameRate":"variable"},
                         "contentDetails":{"isReusable":true}})"));
}

const std::string key_search = "GET /youtube/v3/liveStreams?part=id,cdn&mine=true&maxResults=50";
const std::string active_broadcasts =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails&broadcastStatus=active&broadcastType=all&maxResults=50";

TEST_F(YouTubeBroadcasts, TheOwnKeyBroadcastIsTheOneBoundToTheKeysStream) {
    answer({{key_search, 200, items({stream("other", "x", "nope"), stream("st1", "x", "KEY")})},
            {active_broadcasts, 200, items({broadcast("by", "st9", "live"), broadcast("bx", "st1", "live")})}});
    FakeClock fake;
    OwnKeyResult found = find_own_key_broadcast(*client(), "KEY", "dest", {}, cancel_, seconds(10),
                                                seconds(30), seconds(180), fake.clock());
    ASSERT_TRUE(std::holds_alternative<BroadcastRef>(found.found));
    EXPECT_EQ(std::get<BroadcastRef>(found.found).id, "bx");
    EXPECT_EQ(found.units, 2u);

    // Excluded for another destination: never taken, and the search gives up in time.
    std::vector<std::string> asked_for;
    OwnKeyResult excluded = find_own_key_broadcast(
        *client(), "KEY", "dest",
        [&](const std::string& destination) {
            asked_for.push_back(destination);
            return std::vector<std::string>{"bx"};
        },
        cancel_, seconds(10), seconds(30), seconds(180), fake.clock());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(excluded.found));
    EXPECT_FALSE(asked_for.empty());
}

TEST_F(YouTubeBroadcasts, ARefusedBroadcastListEndsTheOwnKeySearchAtOnce) {
    answer({{key_search, 200, "{}"},
            {active_broadcasts, 403, parsed(R"({"error":{"message":"nope"}})")}});
    FakeClock fake;
    OwnKeyResult found = find_own_key_broadcast(*client(), "KEY", "dest", {}, cancel_, seconds(10),
                                                seconds(30), seconds(180), fake.clock());
    ASSERT_TRUE(std::holds_alternative<std::string>(found.found));
    EXPECT_EQ(std::get<std::string>(found.found), "YouTube didn't allow that: nope");
    EXPECT_EQ(fake.now.time_since_epoch(), seconds(10));
}

}  // namespace
}  // namespace tandra::chat
