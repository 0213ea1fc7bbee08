// The stream-information requests over a table of platform doubles: "set" remembers picks,
// keeps the record and sends it (each platform's outcome, "already set" without asking again,
// Orbisk's PUT body), "record" since a number, "off", category search and match on every
// platform, the status list, "get" and "go_live_check" reading every platform with the followed
// one taken over, "follow" and "test_heard", the YouTube go-live answer, and a followed
// platform's change carried to the others by the watchers and their threads.

#include "automation/stream_info/stream_info_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_categories.h"
#include "automation/stream_info/stream_info_json.h"
#include "automation/stream_info/stream_info_readings.h"
#include "automation/stream_info/stream_info_sender.h"
#include "automation/stream_info/stream_info_watchers.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

// Platform doubles: what each was asked, and what it answers.
struct Doubles {
    std::mutex lock;
    std::condition_variable asked;
    Texts calls;
    std::optional<bool> orbisk = std::nullopt;
    uint16_t put_status = 200;
    uint16_t get_status = 200;
    bool push_during_put = false;  // the service pushes its stream info while the PUT is open
    std::optional<SeenChange> pushed_change;
    bool twitch = false;
    bool kick = false;
    bool youtube = false;
    bool owncast = false;
    std::optional<std::string> twitch_refuses;
    TwitchChannel twitch_channel{"tess", "Late show", TwitchChannelCategory{"743", "Chess", ""}, {"blitz"}, true, 3};
    KickChannelInfo kick_channel{"tess", "Late show", KickCategory{5, "Chess", ""}, {"blitz"}, true, 2};

    void note(std::string call) {
        std::lock_guard guard(lock);
        calls.push_back(std::move(call));
        asked.notify_all();
    }
    bool wait_for(const std::string& call) {
        std::unique_lock guard(lock);
        return asked.wait_for(guard, 20s, [&] {
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        });
    }

    StreamInfoPlatforms platforms() {
        StreamInfoPlatforms p;
        p.orbisk_signed_in = [this] { return orbisk; };
        p.orbisk_get = [this](std::string_view path) -> std::expected<json::Value, std::string> {
            note("orbisk GET " + std::string(path));
            if (path.starts_with("/categories/search")) {
                return json::parse_json_value(
                           R"({"categories":[{"slug":"chess","name":"Chess","imageUrl":"c.png"},{"name":"no slug"}]})")
                    .value();
            }
            return json::Value("the stream info is read with a GET call");
        };
        p.orbisk_call = [this](std::string_view method, std::string_view path, json::Value body)
            -> std::expected<std::pair<uint16_t, json::Value>, std::string> {
            if (method == "GET") {
                return std::pair<uint16_t, json::Value>(
                    get_status,
                    json::parse_json_value(
                        R"({"title":"Orbisk's","categorySlug":"chess","categoryName":"Chess","languages":["en"],"sessionTags":["chill"],"description":"d"})")
                        .value());
            }
            note("orbisk " + std::string(method) + " " + std::string(path) + " " + text(body));
            if (push_during_put) {
                orbisk::StreamInfo pushed;
                pushed.title = "Pushed meanwhile";
                pushed_change = note_orbisk_stream_info(pushed);
            }
            if (put_status != 200) {
                return std::pair<uint16_t, json::Value>(put_status, json::Value());
            }
            json::Object answer = *body.if_object();
            answer.emplace("categoryName", json::Value("Chess"));
            return std::pair<uint16_t, json::Value>(200, json::Value(std::move(answer)));
        };
        p.twitch_signed_in = [this] { return twitch; };
        p.read_twitch_channel = [this]() -> PlatformAnswer<TwitchChannel> {
            if (!twitch) return std::nullopt;
            return twitch_channel;
        };
        p.twitch_search_categories = [this](std::string_view query) -> PlatformAnswer<std::vector<TwitchChannelCategory>> {
            note("twitch search " + std::string(query));
            if (!twitch) return std::nullopt;
            return std::vector<TwitchChannelCategory>{{"743", "Chess", ""}, {"66082", "Games + Demos", "g.png"}};
        };
        p.set_twitch = [this](const PlatformSetting<std::string>& s) -> std::optional<SetAnswer> {
            note("twitch set " + s.title + " " + s.category.value_or("-") + " " +
                 std::to_string(s.tags ? s.tags->size() : 0));
            if (!twitch) return std::nullopt;
            if (twitch_refuses) return std::unexpected(*twitch_refuses);
            return Texts{};
        };
        p.kick_signed_in = [this] { return kick; };
        p.kick_channel_reports = [this]() -> AccountAnswers<KickChannelInfo> {
            if (!kick) return {};
            note("kick read");
            return {kick_channel, std::expected<KickChannelInfo, std::string>(std::unexpected("second"))};
        };
        p.kick_search_categories = [this](std::string_view) -> AccountAnswers<std::vector<KickCategory>> {
            if (!kick) return {};
            return {std::expected<std::vector<KickCategory>, std::string>(std::unexpected("Kick is down")),
                    std::vector<KickCategory>{{5, "Chess", ""}}};
        };
        p.set_kick = [this](const PlatformSetting<uint64_t>& s) -> std::vector<SetAnswer> {
            note("kick set " + s.title + " " + (s.category ? std::to_string(*s.category) : "-"));
            if (!kick) return {};
            return {SetAnswer(std::unexpected("Kick said no")), SetAnswer(Texts{})};
        };
        p.youtube_signed_in = [this] { return youtube; };
        p.youtube_list_categories = [this](std::string_view region) -> AccountAnswers<std::vector<YouTubeCategory>> {
            note("youtube categories " + std::string(region));
            if (!youtube) return {};
            std::vector<YouTubeCategory> list{{"10", "Music"}, {"20", "Gaming"}, {"22", "People & Blogs"},
                                              {"23", "Comedy"}, {"24", "Entertainment"}, {"25", "News"},
                                              {"26", "Howto"}};
            return {list};
        };
        p.owncast_can_set_title = [this] { return owncast; };
        p.set_owncast_title = [this](std::string_view title) -> std::vector<std::optional<std::string>> {
            note("owncast " + std::string(title));
            return {std::nullopt, std::string("401"), std::string("timed out")};
        };
        return p;
    }
};

class StreamInfoRequests : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("stream-info-requests-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        set_stream_info_collection(std::nullopt);
        set_stream_info_folder(folder);
    }
    void TearDown() override {
        EXPECT_TRUE(stop_stream_info_threads(20s));
        set_stream_info_platforms({});
        fs::remove_all(folder);
    }
    json::Value ask(std::string_view operation, std::string_view argument) {
        const StreamInfoPlatforms table = doubles.platforms();
        return stream_info_request(table, operation, argument).value();
    }
    fs::path folder;
    Doubles doubles;
};

TEST_F(StreamInfoRequests, SetRemembersPicksKeepsTheRecordAndAnswersPerPlatform) {
    doubles.twitch = true;
    doubles.kick = true;
    visit_store([](StreamInfoBook& book) { note_platform_reading(book, "kick", {"x", {}, {}, {}}); });
    visit_store([](StreamInfoBook& book) { note_platform_reading(book, "kick", {"y", {}, {}, {}}); });
    const json::Value answer = ask("set", R"({
        "record": {"title": " Late show ", "category": {"name": "Chess", "source": "twitch", "id": "743"},
                   "tags": ["blitz"]},
        "platforms": ["twitch", 4, "kick", "owncast", "Twitch", "twitch"],
        "choices": {"kick": {"id": "5", "name": "Chess"}, "youtube": 7}})");
    EXPECT_EQ(text(answer),
              R"({"Twitch":{"error":"Studio doesn't set stream info on Twitch"},)"
              R"("kick":{"error":"Kick said no","notes":[]},)"
              R"("owncast":{"error":"401; timed out"},)"
              R"("twitch":{"notes":["already set"],"ok":true}})");
    EXPECT_EQ(doubles.calls, (Texts{"twitch set Late show 743 1", "kick set Late show 5", "owncast Late show"}))
        << "the second Twitch pass finds what the first one took; the remembered picks need no search";
    EXPECT_EQ(current_stream_info().title, " Late show ");
    const json::Value record = stream_info_record(0);
    EXPECT_EQ(text(member_of(record, "changes")), "[]") << "a set forgets the changes seen";
    EXPECT_EQ(text(member_of(record, "seq")), "1");
    const auto categories = read_remembered_categories(*read_file_text(folder / stream_info_categories_file_name));
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->at("chess").picks.at("twitch").id, "743");
    EXPECT_EQ(categories->at("chess").picks.at("kick").id, "5");
    EXPECT_EQ(categories->at("chess").picks.count("youtube"), 0u);

    for (const char* unreadable : {R"({"record": 5})", "not JSON", "[]"}) {
        EXPECT_EQ(text(ask("set", unreadable)), R"({"error":"nothing to save"})") << unreadable;
    }
    EXPECT_EQ(current_stream_info().title, " Late show ");
}

TEST_F(StreamInfoRequests, OrbiskTakesTheTitleCategoryAndExtrasInOnePut) {
    doubles.orbisk = true;
    const json::Value answer = ask("set", R"({"record": {"title": "Late show ", "category": {"name": "Chess", "slug": "chess"},
        "tags": ["x"]}, "platforms": ["orbisk"],
        "orbisk": {"description": "d", "languages": ["en", 3], "sessionTags": ["chill"], "extras_changed": true}})");
    EXPECT_EQ(doubles.calls, Texts{R"(orbisk PUT /users/me/stream-info {"categorySlug":"chess","description":"d","languages":["en"],"sessionTags":["chill"],"title":"Late show"})"});
    EXPECT_EQ(text(member_of(member_of(answer, "orbisk"), "ok")), "true") << text(answer);
    EXPECT_EQ(held_orbisk_stream_info()->title, "Late show");
    EXPECT_EQ(text(member_of(stream_info_record(0), "orbisk")),
              R"({"categoryName":"Chess","categorySlug":"chess","coverUrl":null,"description":"d","languages":["en"],"sessionTags":["chill"],"title":"Late show"})");

    doubles.calls.clear();
    const json::Value again = ask("set", R"({"record": {"title": "Late show", "category": {"name": "Chess", "slug": "chess"}},
        "platforms": ["orbisk"], "orbisk": {"sessionTags": ["chill"], "extras_changed": false}})");
    EXPECT_EQ(text(again), R"({"orbisk":{"notes":["already set"],"ok":true}})");
    EXPECT_TRUE(doubles.calls.empty());

    doubles.push_during_put = true;
    visit_store([](StreamInfoBook& book) { set_follow(book, "orbisk"); });
    ask("set", R"({"record": {"title": "C", "category": {"name": "Chess", "slug": "chess"}}, "platforms": ["orbisk"]})");
    EXPECT_EQ(doubles.pushed_change, std::nullopt) << "parked while the studio's own update is open";
    EXPECT_EQ(held_orbisk_stream_info()->title, "Pushed meanwhile") << "and taken when it ends";
    EXPECT_EQ(visit_store([](StreamInfoBook& book) { return book.platforms.at("orbisk").title; }),
              "Pushed meanwhile");
    EXPECT_TRUE(stop_stream_info_threads(20s));
    for (const std::string& call : doubles.calls) {
        EXPECT_EQ(call.rfind("orbisk PUT ", 0), 0u) << "a parked report starts no follow: " << call;
    }
    doubles.push_during_put = false;
    doubles.calls.clear();

    doubles.put_status = 500;
    EXPECT_EQ(text(ask("set", R"({"record": {"title": "B", "category": {"name": "Chess", "slug": "chess"}}, "platforms": ["orbisk"]})")),
              R"j({"orbisk":{"error":"Orbisk didn't take it (status 500)"}})j");
    doubles.orbisk = false;
    EXPECT_EQ(text(ask("set", R"({"record": {}, "platforms": ["orbisk"]})")),
              R"({"orbisk":{"error":"Sign in to Orbisk first"}})");
}

TEST_F(StreamInfoRequests, RecordOffAndTheStatusList) {
    for (const char* title : {"a", "b", "c", "d"}) {
        visit_store([&](StreamInfoBook& book) { note_platform_reading(book, "kick", {title, {}, {}, {}}); });
    }
    const json::Value since = ask("record", " +2 ");
    EXPECT_EQ(text(member_of(since, "changes")),
              R"([{"category":null,"fields":["title"],"platform":"kick","seq":3,"title":"d"}])");
    EXPECT_EQ(text(member_of(since, "seq")), "3");
    EXPECT_EQ(member_of(since, "orbisk").is_null(), !held_orbisk_stream_info().has_value());
    EXPECT_EQ(member_of(ask("record", "-1"), "changes").if_array()->size(), 3u) << "an unreadable number is 0";

    EXPECT_EQ(text(ask("off", R"(["youtube", "kick"])")), R"({"ok":true})");
    EXPECT_EQ(stream_info_off_list(), (Texts{"youtube", "kick"}));
    for (const char* emptied : {R"(["youtube", 3])", "{}", "nope"}) {
        ask("off", R"(["kick"])");
        EXPECT_EQ(text(ask("off", emptied)), R"({"ok":true})");
        EXPECT_TRUE(stream_info_off_list().empty()) << emptied;
    }

    const fs::path plain_file = folder.string() + "-file";
    std::ofstream(plain_file) << "x";
    set_stream_info_folder(plain_file);
    ::testing::internal::CaptureStderr();
    const std::string unkept = text(ask("off", R"(["kick"])"));
    const std::string unfollowed = text(ask("follow", "kick"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(unkept.rfind(R"({"error":"couldn't keep the stream info: )", 0), 0u) << unkept;
    EXPECT_EQ(unfollowed.rfind(R"({"error":"couldn't keep the stream info: )", 0), 0u) << unfollowed;
    EXPECT_EQ(stream_info_off_list(), Texts{"kick"}) << "kept in memory all the same";
    fs::remove(plain_file);
    set_stream_info_folder(folder);

    EXPECT_EQ(text(ask("platforms", "")), "[]");
    doubles.orbisk = false;
    doubles.twitch = true;
    doubles.owncast = true;
    EXPECT_EQ(text(ask("platforms", "")),
              R"([{"id":"orbisk","name":"Orbisk","signed_in":false},{"id":"twitch","name":"Twitch","signed_in":true},)"
              R"({"id":"owncast","name":"Owncast","signed_in":true,"title_only":true}])");
}

TEST_F(StreamInfoRequests, SearchAndMatchOnEachPlatform) {
    doubles.orbisk = true;
    doubles.youtube = true;
    doubles.twitch = true;
    doubles.kick = true;
    EXPECT_EQ(text(ask("search_one", R"({"platform": "orbisk", "query": " a b&c é "})")),
              R"({"categories":[{"art":"c.png","id":"chess","name":"Chess"}]})");
    EXPECT_EQ(doubles.calls.back(), "orbisk GET /categories/search?query=a%20b%26c%20%C3%A9&limit=12");
    EXPECT_EQ(text(ask("search_one", R"({"platform": "youtube", "query": "usi"})")),
              R"({"categories":[{"id":"10","name":"Music"}]})");
    EXPECT_EQ(doubles.calls.back(), "youtube categories US");
    EXPECT_EQ(text(ask("search_one", R"({"platform": "kick", "query": "chess"})")), R"({"error":"Kick is down"})")
        << "only the first account counts";
    EXPECT_EQ(text(ask("search_one", R"({"platform": "Twitch", "query": "chess"})")),
              R"({"error":"Studio doesn't search categories on Twitch"})");

    const json::Value match = ask("match", R"({"category": {"name": " Chess ", "slug": "chess"},
        "platforms": ["orbisk", "twitch", "owncast", 3, "youtube"]})");
    EXPECT_EQ(text(match), R"({"orbisk":{"found":{"id":"chess","name":"Chess"}},)"
                           R"("twitch":{"found":{"id":"743","name":"Chess"}},)"
                           R"("youtube":{"ask":[{"id":"10","name":"Music"},{"id":"20","name":"Gaming"},)"
                           R"({"id":"22","name":"People & Blogs"},{"id":"23","name":"Comedy"},)"
                           R"({"id":"24","name":"Entertainment"},{"id":"25","name":"News"}]}})");
    EXPECT_EQ(text(ask("match", R"({"category": {"name": "Chess", "game": true}, "platforms": ["youtube"]})")),
              R"({"youtube":{"found":{"id":"20","name":"Gaming"}}})");
    EXPECT_EQ(text(ask("match", R"({"category": {"name": "   "}, "platforms": ["kick"]})")), R"({"kick":{"none":true}})");
    EXPECT_EQ(text(ask("match", R"({"category": {"name": "?!"}, "platforms": ["twitch"]})")), R"({"twitch":{"none":true}})");
    doubles.kick = false;
    EXPECT_EQ(text(ask("match", R"({"category": {"name": "Chess"}, "platforms": ["kick"]})")),
              R"({"kick":{"error":"Sign in with Kick first"}})");
    visit_store([](StreamInfoBook& book) { remember_pick(book, "Chess", std::nullopt, "kick", Pick{"5", "Chess", std::nullopt}); });
    EXPECT_EQ(text(ask("match", R"({"category": {"name": "chess"}, "platforms": ["kick"]})")),
              R"({"kick":{"found":{"id":"5","name":"Chess"}}})") << "a remembered pick needs no sign-in";
}

TEST_F(StreamInfoRequests, GetReadsEveryPlatformTakesTheFollowedOneAndSaysWhereTheyDisagree) {
    EXPECT_EQ(text(ask("get", "")),
              R"({"changes":[],"follow":null,"read":[],"record":{"category":{"name":""},"tags":[],"title":""},"seq":0})");
    doubles.orbisk = true;
    doubles.twitch = true;
    doubles.kick = true;
    keep_stream_info_record({"Studio's", Category{"Chess", std::nullopt, std::nullopt, false}, {}});
    ::testing::internal::CaptureStderr();
    const json::Value first = ask("get", "");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(text(member_of(first, "read")), R"(["orbisk","twitch","kick"])");
    EXPECT_EQ(text(member_of(first, "kick")),
              R"({"category":{"id":5,"name":"Chess","thumbnail":""},"live":true,"slug":"tess","tags":["blitz"],"title":"Late show","viewers":2})");
    EXPECT_EQ(text(member_of(member_of(first, "twitch"), "category")), R"({"box_art":"","id":"743","name":"Chess"})");
    EXPECT_EQ(text(member_of(member_of(first, "disagree"), "fields")), R"(["title"])");
    EXPECT_NE(said.find("stream info: the platforms don't agree (title: Orbisk: Orbisk's"), std::string::npos) << said;
    EXPECT_TRUE(visit_store([](StreamInfoBook& book) { return book.disagreement; }));
    EXPECT_EQ(text(member_of(ask("go_live_check", ""), "notice")).find("\"Stream info left as it is on each platform"), 0u);

    EXPECT_EQ(text(ask("follow", "  twitch ")), R"({"follow":"twitch","ok":true})");
    ask("off", R"(["orbisk"])");
    const json::Value followed = ask("get", "");
    EXPECT_TRUE(member_of(followed, "disagree").is_null()) << "Twitch and Kick agree; Orbisk is off";
    EXPECT_EQ(text(member_of(followed, "record")), R"({"category":{"name":"Chess"},"tags":["blitz"],"title":"Late show"})");
    ask("off", R"(["orbisk"])");
    EXPECT_EQ(text(ask("go_live_check", "")), "{}") << "with Orbisk off everything agrees";

    doubles.get_status = 503;
    EXPECT_EQ(text(member_of(ask("get", ""), "orbisk")), R"j({"error":"couldn't read the stream info (status 503)"})j");
    doubles.get_status = 200;
    doubles.kick_channel.title = "Kick's own";
    const json::Value changed = ask("get", "");
    EXPECT_EQ(text(member_of(changed, "changes")),
              R"([{"category":"Chess","fields":["title"],"platform":"kick","seq":1,"title":"Kick's own"}])");
    EXPECT_EQ(text(ask("follow", "")), R"({"follow":null,"ok":true})");
}

TEST(PlatformReadingsFrom, KickYouTubeAndTwitchRecords) {
    EXPECT_EQ(kick_reading(KickChannelInfo{"s", "T", KickCategory{0, "Chess", ""}, {"a"}, true, 1}),
              (StreamInfoSeen{"T", "0", "Chess", Texts{"a"}}));
    EXPECT_EQ(kick_reading(KickChannelInfo{"s", "T", std::nullopt, {}, false, 0}),
              (StreamInfoSeen{"T", std::nullopt, std::nullopt, Texts{}}));
    EXPECT_EQ(youtube_report_to_seen(YouTubeVideoInfo{"v", "T", "d", "", {"x"}, true, std::nullopt}),
              (StreamInfoSeen{"T", std::nullopt, std::nullopt, Texts{"x"}}));
    EXPECT_EQ(youtube_report_to_seen(YouTubeVideoInfo{"v", "T", "d", "20", {}, true, 3}),
              (StreamInfoSeen{"T", "20", std::nullopt, Texts{}}));
    EXPECT_EQ(twitch_reading(TwitchChannel{"l", "T", TwitchChannelCategory{"", "Chess", ""}, {}, false, 0}),
              (StreamInfoSeen{"T", std::nullopt, "Chess", Texts{}}));
    EXPECT_EQ(twitch_reading(TwitchChannel{"l", "T", TwitchChannelCategory{"743", "", ""}, {}, false, 0}),
              (StreamInfoSeen{"T", "743", "", Texts{}}));
}

TEST_F(StreamInfoRequests, TestHeardNotesAReportAsIfItArrived) {
    EXPECT_EQ(text(test_heard_request("{")), R"({"error":"not JSON"})");
    for (const char* refused : {"[]", R"({"platform": 5})", R"({"title": "x"})"}) {
        EXPECT_EQ(text(test_heard_request(refused)), R"({"error":"no platform"})") << refused;
    }
    EXPECT_EQ(text(test_heard_request(R"({"platform": "kick", "title": "First"})")), R"({"change":null})");
    EXPECT_EQ(text(test_heard_request(R"({"platform": "kick", "title": "Second", "category_name": 7})")),
              R"({"change":{"category":null,"fields":["title"],"platform":"kick","seq":1,"title":"Second"}})");
}

TEST_F(StreamInfoRequests, YouTubeGoLiveInfoSendsTheRecordOrSaysWhyNot) {
    doubles.youtube = true;
    const StreamInfoPlatforms table = doubles.platforms();
    visit_store([](StreamInfoBook& book) { set_seen(book, "youtube", {" Shown ", {}, {}, {}}); });
    keep_stream_info_record({"  Late show ", Category{"Chess", std::nullopt, std::nullopt, true}, {"blitz"}});
    EXPECT_EQ(youtube_go_live_info(table, false),
              (YouTubeGoLiveInfo{"Late show", {}, "20", Texts{"blitz"}, false}));
    EXPECT_EQ(youtube_go_live_info(table, true),
              (YouTubeGoLiveInfo{"Shown", {"going live again: stream info not sent"}, {}, {}, true}));
    visit_store([](StreamInfoBook& book) { book.disagreement = true; });
    EXPECT_EQ(youtube_go_live_info(table, false).notes, Texts{"the platforms don't agree: stream info not sent"});
    keep_stream_info_off_list({"youtube"});
    EXPECT_EQ(youtube_go_live_info(table, false).notes, Texts{"YouTube's logo is dimmed: stream info not sent"});
    keep_stream_info_off_list({});
    keep_stream_info_record({"Late show", Category{"Knitting", std::nullopt, std::nullopt, false}, {}});
    const YouTubeGoLiveInfo unmatched = youtube_go_live_info(table, false);
    EXPECT_FALSE(unmatched.skipped);
    EXPECT_EQ(unmatched.category_id, std::nullopt);
    EXPECT_EQ(unmatched.tags, std::nullopt);
    EXPECT_EQ(unmatched.notes, Texts{"YouTube has no Knitting category; left YouTube's category as it is"});
}

TEST_F(StreamInfoRequests, AChangeOnTheFollowedPlatformIsCarriedToTheOthers) {
    doubles.twitch = true;
    doubles.kick = true;
    doubles.orbisk = true;
    doubles.twitch_refuses = "Twitch is down";
    visit_store([](StreamInfoBook& book) {
        set_follow(book, "kick");
        note_platform_reading(book, "kick", {"Before", "5", "Chess", Texts{"a"}});
    });
    set_stream_info_platforms(doubles.platforms());
    set_stream_info_poll_period(10ms);
    doubles.kick_channel.title = "After";
    ::testing::internal::CaptureStderr();
    set_stream_info_live(true);
    const bool sent = doubles.wait_for("twitch set After 743 1");
    EXPECT_TRUE(stop_stream_info_threads(20s));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sent) << said;
    EXPECT_NE(said.find("stream info: following Kick: sent title \"After\", tags to Orbisk\n"), std::string::npos) << said;
    EXPECT_NE(said.find("stream info: following Kick: Twitch didn't take it (Twitch is down)\n"), std::string::npos) << said;
    const std::vector<SeenChange> changes = visit_store([](StreamInfoBook& book) { return book.changes; });
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().sent_to, Texts{"orbisk"});
    EXPECT_EQ(current_stream_info().title, "After");
    set_stream_info_live(false);

    // A Twitch update while Twitch is followed goes to the others on a thread of its own.
    doubles.twitch_refuses.reset();
    visit_store([](StreamInfoBook& book) { set_follow(book, "twitch"); });
    on_twitch_report({"Twitch's", "743", ""});
    on_twitch_report({"Twitch's new", "743", ""});
    EXPECT_TRUE(doubles.wait_for("kick set Twitch's new 5"));
    EXPECT_TRUE(stop_stream_info_threads(20s));
    EXPECT_EQ(visit_store([](StreamInfoBook& book) { return book.platforms.at("twitch"); }),
              (StreamInfoSeen{"Twitch's new", "743", std::nullopt, std::nullopt}));

    // Kick's own report while Twitch is followed is noted and sent nowhere.
    doubles.calls.clear();
    kick_stream_info_seen("Kick says", std::pair<uint64_t, std::string>(42, ""));
    EXPECT_TRUE(stop_stream_info_threads(20s));
    EXPECT_EQ(visit_store([](StreamInfoBook& book) { return book.platforms.at("kick"); }),
              (StreamInfoSeen{"Kick says", "42", std::nullopt, Texts{"blitz"}}));
    EXPECT_TRUE(doubles.calls.empty());
}

bool stream_info_thread_running() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "tandra-stream-i") {  // the system keeps 15 bytes of the name
            return true;
        }
    }
    return false;
}

// A poll still waiting for a platform when the stop's bound runs out is let go; once the platform
// answers it ends instead of polling on beside the next one.
TEST_F(StreamInfoRequests, APollLetGoByTheStopEndsOnceItsPlatformAnswers) {
    std::promise<void> entered;
    std::promise<void> release;
    StreamInfoPlatforms platforms;
    platforms.kick_channel_reports = [&entered, answer = release.get_future().share(),
                                      first = true]() mutable -> AccountAnswers<KickChannelInfo> {
        if (std::exchange(first, false)) {
            entered.set_value();
        }
        answer.wait();
        return {};
    };
    set_stream_info_platforms(std::move(platforms));
    set_stream_info_poll_period(10ms);
    set_stream_info_live(true);
    entered.get_future().wait();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(stop_stream_info_threads(0ms));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a stream-info thread didn't end within 0 ms"), std::string::npos) << said;
    release.set_value();
    EXPECT_TRUE(poll_until([] { return !stream_info_thread_running(); }));
    set_stream_info_live(false);
}

}  // namespace
}  // namespace tandra
