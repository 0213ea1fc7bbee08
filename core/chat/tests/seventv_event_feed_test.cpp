// The thread that keeps 7TV's live event feed connected beside the half-hourly refresh: started
// once with it, reporting failed connections on standard error and waiting longer after each
// short one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "chat/emote_set_loading.h"
#include "chat/seventv_event_feed.h"
#include "chat/seventv_set_changes.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/python_stand_in.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

TEST(SeventvEventFeed, ShortConnectionsWaitLongerUpToFiveMinutesAndALongOneStartsAgain) {
    std::chrono::seconds delay{2};
    std::vector<long> waits;
    for (int i = 0; i < 10; ++i) {
        const auto [wait, next] = seventv_reconnect_wait(delay, 5s);
        waits.push_back(wait.count());
        delay = next;
    }
    EXPECT_EQ(waits, (std::vector<long>{2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
    EXPECT_EQ(seventv_reconnect_wait(delay, 61s).first.count(), 2);
    EXPECT_EQ(seventv_reconnect_wait(std::chrono::seconds(8), 60s).first.count(), 8);
}

TEST(SeventvEventFeed, TheFeedThreadStartsOnceReportsFailuresAndStopsWithTheLoader) {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store(generation);
    std::mutex lock;
    std::vector<long> waits;
    std::atomic<int> connections{0};
    std::atomic<int64_t> now_s{0};
    SeventvEventFeed feed;
    feed.run_connection = [&](std::stop_token) -> std::optional<std::string> {
        if (++connections == 3) {
            now_s += 61;  // this one lasted over a minute
            return std::nullopt;
        }
        return "closed by 7TV";
    };
    feed.pause = [&](std::stop_token stop, std::chrono::seconds wait) {
        {
            std::lock_guard hold(lock);
            waits.push_back(wait.count());
            if (waits.size() < 4) {
                return;
            }
        }
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(5ms);
        }
    };
    ::testing::internal::CaptureStderr();
    {
        EmoteSetLoader loader(store, EmoteServiceRoad{},
                              [&] { return std::chrono::steady_clock::time_point(
                                        std::chrono::seconds(now_s.load())); },
                              feed);
        loader.start_emote_feeds();
        loader.start_emote_feeds();
        ASSERT_TRUE(poll_until([&] {
            std::lock_guard hold(lock);
            return waits.size() == 4;
        }));
    }  // the loader's end stops the feed thread in its pause
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(waits, (std::vector<long>{2, 4, 2, 4}));
    EXPECT_EQ(log, "tandra: 7TV events: closed by 7TV\n"
                   "tandra: 7TV events: closed by 7TV\n"
                   "tandra: 7TV events: closed by 7TV\n");
}

// The operating-system names of this process's threads.
std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

bool feed_threads_run(bool both) {
    const std::vector<std::string> names = thread_names();
    const auto runs = [&](const char* name) {
        return std::ranges::find(names, os_thread_name(name)) != names.end();
    };
    const bool refresh = runs(emote_refresh_thread);
    const bool seventv = runs(seventv_events_thread);
    return both ? refresh && seventv : refresh || seventv;
}

TEST(SeventvEventFeed, AStopEndsTheFeedsAndALaterStartRunsThemAgain) {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store(generation);
    std::atomic<int> connections{0};
    SeventvEventFeed feed;
    feed.run_connection = [&](std::stop_token stop) -> std::optional<std::string> {
        ++connections;
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    };
    EmoteSetLoader loader(store, EmoteServiceRoad{}, std::chrono::steady_clock::now, feed);
    for (int round = 1; round <= 2; ++round) {
        std::vector<std::thread> starters;
        for (int i = 0; i < 3; ++i) {
            starters.emplace_back([&] { loader.start_emote_feeds(); });
        }
        for (std::thread& starter : starters) {
            starter.join();
        }
        ASSERT_TRUE(poll_until([&] { return connections.load() == round; })) << round;
        // Each thread names itself as it starts: the refresh may not have yet when the feed connects.
        EXPECT_TRUE(poll_until([] { return feed_threads_run(true); })) << round;
        loader.start_emote_feeds();  // started already: nothing more
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            loader.stop();  // the refresh in its half-hour wait, the feed in its connection
            stopped = true;
        });
        EXPECT_TRUE(poll_until([&] { return stopped.load(); })) << round;
        stopper.join();
        EXPECT_TRUE(poll_until([] { return !feed_threads_run(false); })) << round;
    }
    EXPECT_EQ(connections.load(), 2);
}

json::Value parsed(std::string_view text) { return json::parse_json_value(text).value(); }

std::string emote_change(std::string_view id, std::string_view name) {
    return std::string(R"({"key": "emotes", "value": {"id": ")") + std::string(id) +
           R"(", "name": ")" + std::string(name) + R"("}})";
}

std::string names_of(const ServiceEmoteSet& set) {
    std::string names;
    for (const ServiceEmote& emote : set.emotes) {
        names += (names.empty() ? "" : " ") + emote.id + ":" + emote.name;
    }
    return names;
}

TEST(SeventvSetChanges, PullsUpdatesAndPushesApplyInThatOrder) {
    struct Case {
        const char* what;
        std::string pulled, updated, pushed;
        std::string after;
        bool changed;
    };
    const std::string old_b = R"({"old_value": {"id": "b"}, )";
    const Case cases[] = {
        {"a pushed id already there replaces it at the end", "[]", "[]",
         "[" + emote_change("a", "Apush") + "]", "b:Bee c:Sea a:Apush", true},
        {"an update without an old value appends", "[]", "[" + emote_change("d", "Dee") + "]",
         "[]", "a:Ay b:Bee c:Sea d:Dee", true},
        {"an update of an old id replaces it in its place", "[]",
         "[" + old_b + emote_change("b2", "Bnew").substr(1) + "]", "[]", "a:Ay b2:Bnew c:Sea",
         true},
        {"an update whose old id is unknown appends", "[]",
         R"([{"old_value": {"id": "zz"}, "value": {"id": "e", "name": "Ee"}}])", "[]",
         "a:Ay b:Bee c:Sea e:Ee", true},
        {"a pull of an unknown id changes nothing", R"([{"old_value": {"id": "zz"}}])", "[]", "[]",
         "a:Ay b:Bee c:Sea", false},
        {"unreadable changes are skipped", R"([{"old_value": {"id": 3}}, 7])",
         R"([{"value": {"id": "x"}}])", R"([{"value": {"name": "NoId"}}])", "a:Ay b:Bee c:Sea",
         false},
        {"pulled first, then pushed", R"([{"old_value": {"id": "c"}}])", "[]",
         "[" + emote_change("c", "Sea") + "]", "a:Ay b:Bee c:Sea", true},
    };
    for (const Case& c : cases) {
        ServiceEmoteSet set = make_emote_set(
            {{"a", "Ay", {}, false, false, EmoteService::seventv},
             {"b", "Bee", {}, false, false, EmoteService::seventv},
             {"c", "Sea", {}, false, false, EmoteService::seventv}});
        const bool changed =
            apply_emote_set_changes(set, *parsed(c.pulled).if_array(),
                                    *parsed(c.updated).if_array(), *parsed(c.pushed).if_array());
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(names_of(set), c.after) << c.what;
        for (const ServiceEmote& emote : set.emotes) {  // the name index follows the list
            const ServiceEmote* found = find_service_emote(set, emote.name);
            ASSERT_NE(found, nullptr) << c.what;
            EXPECT_EQ(found->id, emote.id) << c.what;
        }
    }
}

TEST(SeventvSetChanges, OnlyUpdatesOfANamedSetAreDispatches) {
    const char* refused[] = {
        R"({"op": 0, "d": {"type": "emote_set.create", "body": {"id": "g1"}}})",
        R"({"op": 0, "d": {"type": "emote_set.update", "body": {"id": 5}}})",
        R"({"op": 0, "d": {"type": "emote_set.update", "body": []}})",
        R"({"op": 0, "d": "emote_set.update"})",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(read_seventv_set_update(parsed(text))) << text;
    }
    auto update = read_seventv_set_update(parsed(
        R"({"op": 0, "d": {"type": "emote_set.update", "body": {"id": "g1", "pushed": {}}}})"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->set_id, "g1");
    EXPECT_TRUE(update->pushed.empty());
}

TEST(SeventvSetChanges, OnlyChangesOfTheSetsEmotesAreKept) {
    // A set's other fields (its name, capacity ...) change through the same arrays.
    auto update = read_seventv_set_update(parsed(R"({"op": 0, "d": {"type": "emote_set.update",
        "body": {"id": "g1",
                 "pushed": [{"key": "emotes", "index": 0, "value": {"id": "a"}},
                            {"key": "Emotes", "value": {"id": "b"}}, {"key": "emote"},
                            {"key": 5}, {}, "emotes"],
                 "pulled": [{"key": "name", "old_value": {"id": "c"}},
                            {"key": "emotes", "old_value": {"id": "d"}}],
                 "updated": [{"key": "capacity", "value": 600}]}}})"));
    ASSERT_TRUE(update);
    EXPECT_EQ(json::to_compact_text(json::Value(update->pushed)),
              R"([{"index":0,"key":"emotes","value":{"id":"a"}}])");
    EXPECT_EQ(json::to_compact_text(json::Value(update->pulled)),
              R"([{"key":"emotes","old_value":{"id":"d"}}])");
    EXPECT_TRUE(update->updated.empty());
}

class SeventvStore : public ::testing::Test {
  protected:
    void SetUp() override {
        FetchedEmoteSets globals;
        globals.sets[EmoteService::seventv] = {};
        globals.seventv_set_id = "shared";
        store_.store_global_sets(std::move(globals), std::chrono::steady_clock::now());
        for (const char* channel : {"one", "two", "other"}) {
            store_.follow_channel(ChatPlatform::twitch, channel, std::string("u-") + channel);
            FetchedEmoteSets sets;
            sets.seventv_set_id = std::string(channel) == "other" ? "solo" : "shared";
            store_.store_channel_sets({ChatPlatform::twitch, channel, std::string("u-") + channel},
                                      std::move(sets));
        }
    }
    std::optional<FoundEmote> lookup(const char* channel, const char* word) const {
        return store_.lookup_channel_emote(ChatPlatform::twitch, channel, word, false);
    }
    std::atomic<uint64_t> generation_{0};
    ServiceEmoteStore store_{generation_};
};

TEST_F(SeventvStore, ADispatchChangesEveryScopeHoldingItsSetAndRaisesTheGenerationOnChange) {
    EXPECT_EQ(store_.seventv_set_ids(), (std::set<std::string>{"shared", "solo"}));
    const uint64_t before = generation_.load();
    const auto push = [](const char* set) {
        return parsed(std::string(R"({"op": 0, "d": {"type": "emote_set.update", "body": {"id": ")") +
                      set + R"(", "pushed": [)" + emote_change("w", "Wave") + "]}}}");
    };
    EXPECT_TRUE(apply_seventv_dispatch(store_, push("shared")));
    EXPECT_EQ(generation_.load(), before + 1);
    for (const char* channel : {"one", "two"}) {
        auto found = lookup(channel, "Wave");
        ASSERT_TRUE(found) << channel;
        EXPECT_FALSE(found->is_global) << channel;  // the channel's copy changed too
    }
    auto global = lookup("other", "Wave");
    ASSERT_TRUE(global);
    EXPECT_TRUE(global->is_global);

    EXPECT_FALSE(apply_seventv_dispatch(store_, push("nobody's")));
    EXPECT_FALSE(apply_seventv_dispatch(
        store_, parsed(R"({"op": 0, "d": {"type": "emote_set.update", "body": {"id": "solo",
                          "pulled": [{"key": "emotes", "old_value": {"id": "absent"}}]}}})")));
    EXPECT_EQ(generation_.load(), before + 1);
}

class SeventvFeed : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new testing::PythonStandIn(TANDRA_CHAT_TESTS_DIR "/seventv_stand_in.py",
                                             std::filesystem::temp_directory_path() /
                                                 ("tandra-7tv-feed-" + std::to_string(getpid())),
                                             "events.7tv.io");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(server_->port(), 0); }
    static SeventvFeedRoad road(const std::string& path) {
        SeventvFeedRoad road;
        road.address = "wss://events.7tv.io:" + std::to_string(server_->port()) + path;
        road.ws.resolve = {server_->resolve_entry("events.7tv.io")};
        road.ws.ca_file = server_->cert();
        return road;
    }
    void follow_with_set(const char* channel, const char* set) {
        store_.follow_channel(ChatPlatform::kick, channel, "owner");
        FetchedEmoteSets sets;
        sets.seventv_set_id = set;
        store_.store_channel_sets({ChatPlatform::kick, channel, "owner"}, std::move(sets));
    }
    static inline testing::PythonStandIn* server_ = nullptr;
    std::atomic<uint64_t> generation_{0};
    ServiceEmoteStore store_{generation_};
};

TEST_F(SeventvFeed, KnownSetsAreSubscribedOnceChangesApplyAndAStopEndsTheConnection) {
    FetchedEmoteSets globals;
    globals.sets[EmoteService::seventv] = {};
    globals.seventv_set_id = "g1";
    store_.store_global_sets(std::move(globals), std::chrono::steady_clock::now());
    follow_with_set("same", "g1");
    std::stop_source stop;
    std::optional<std::string> ended = "still running";
    std::atomic<bool> done{false};
    std::thread feed([&] {
        ended = run_seventv_feed_connection(store_, road("/v3"), stop.get_token());
        done = true;
    });
    EXPECT_TRUE(poll_until([&] {
        return store_.lookup_channel_emote(ChatPlatform::kick, "same", "Wave", false).has_value();
    }));
    follow_with_set("later", "c2");  // learnt while the connection runs
    EXPECT_TRUE(poll_until([&] { return server_->lines("subscribes.log").size() == 2; }));
    stop.request_stop();
    EXPECT_TRUE(poll_until([&] { return done.load(); }));
    feed.join();
    EXPECT_EQ(ended, std::nullopt);
    EXPECT_EQ(server_->lines("subscribes.log"),
              (std::vector<std::string>{seventv_subscribe_text("g1"), seventv_subscribe_text("c2")}));
    EXPECT_EQ(seventv_subscribe_text("g1"),
              R"({"d":{"condition":{"object_id":"g1"},"type":"emote_set.update"},"op":35})");
    const auto wave = store_.lookup_channel_emote(ChatPlatform::kick, "same", "Wave", false);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->emote.urls.at(1), "https://cdn.example/emote/e9/2x.webp");
}

TEST_F(SeventvFeed, EachConnectionEndsWithItsReason) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"/reconnect", seventv_reconnect_asked},
        {"/end", seventv_reconnect_asked},
        {"/close", seventv_closed},
        {"/quiet", seventv_went_quiet},  // a heartbeat of 300 ms, then nothing for over 900 ms
    };
    for (const auto& [path, reason] : cases) {
        EXPECT_EQ(run_seventv_feed_connection(store_, road(path), {}), std::string(reason)) << path;
    }
    SeventvFeedRoad nowhere = road("/v3");
    nowhere.address = "wss://events.7tv.io:1/v3";
    nowhere.ws.resolve = {"events.7tv.io:1:127.0.0.1"};
    const std::optional<std::string> unreachable =
        run_seventv_feed_connection(store_, nowhere, {});
    ASSERT_TRUE(unreachable);
    EXPECT_FALSE(unreachable->empty());
}

}  // namespace
}  // namespace tandra::chat
