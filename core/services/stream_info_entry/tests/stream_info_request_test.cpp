#include "services/stream_info_entry/stream_info_request.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "json/write.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/reply_values.h"
#include "services/stream_info_entry/category_searches.h"

namespace tandra::stream_requests {
namespace {

using orbisk::testing::OrbiskTestService;
using orbisk::testing::test_session;

struct Entry {
    ServiceHolder holder;  // unset unless a test sets it
    RequestRoads roads;
    Entry() { roads.service = &holder; }
    std::string ask(std::string_view name, std::string_view argument = "") const {
        return json::to_compact_text(stream_info_request(name, argument, roads));
    }
};

TEST(StreamInfoRequest, PlatformsWithoutAnAccountAskForASignIn) {
    Entry entry;
    EXPECT_EQ(entry.ask("kick_channel"), R"j({"error":"Sign in with Kick first (Destinations)"})j");
    EXPECT_EQ(entry.ask("twitch_stream_key"),
              R"j({"error":"Sign in with Twitch first (Destinations)"})j");
    EXPECT_EQ(entry.ask("youtube_categories", "DE"),
              R"j({"error":"Sign in with YouTube first (Destinations)"})j");
    entry.roads.platforms.kick_channel = [] { return AccountReply{}; };
    EXPECT_EQ(entry.ask("kick_channel"), R"j({"error":"Sign in with Kick first (Destinations)"})j");
}

TEST(StreamInfoRequest, AKickCategoryIsAnUnsignedDecimalNumber) {
    Entry entry;
    std::vector<uint64_t> set;
    entry.roads.platforms.kick_set_category = [&](uint64_t id) -> AccountReply {
        set.push_back(id);
        return request_done();
    };
    EXPECT_EQ(entry.ask("kick_set_category", " 42 "), R"({"ok":true})");
    EXPECT_EQ(entry.ask("kick_set_category", "+42"), R"({"ok":true})");
    EXPECT_EQ(entry.ask("kick_set_category", "18446744073709551615"), R"({"ok":true})");
    for (const std::string_view bad : {"-1", "+", "-", "4x", "18446744073709551616", "", " "}) {
        EXPECT_EQ(entry.ask("kick_set_category", bad), R"({"error":"Pick a Kick category"})") << bad;
    }
    EXPECT_EQ(set, (std::vector<uint64_t>{42, 42, 18446744073709551615u}));
}

TEST(StreamInfoRequest, YoutubeSetSendsOnlyTheGivenTexts) {
    Entry entry;
    std::vector<YoutubeChange> sent;
    entry.roads.platforms.youtube_set = [&](const YoutubeChange& change) -> AccountReply {
        sent.push_back(change);
        return request_done();
    };
    for (const std::string_view nothing : {R"({"title":5})", "[]", "not json", "{}"}) {
        EXPECT_EQ(entry.ask("youtube_set", nothing), R"({"error":"Nothing to change on YouTube"})")
            << nothing;
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(entry.ask("youtube_set", R"({"description":"","title":null})"), R"({"ok":true})");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].description, std::optional<std::string>(""));
    EXPECT_FALSE(sent[0].title);
    EXPECT_FALSE(sent[0].category_id);
}

TEST(StreamInfoRequest, PlatformRepliesArePassedOn) {
    Entry entry;
    entry.roads.platforms.twitch_channel = [] {
        return AccountReply(json::Value(json::Object{{"login", json::Value("t")}}));
    };
    entry.roads.platforms.twitch_set_category = [](std::string_view id) {
        return AccountReply(request_error("no game " + std::string(id)));
    };
    EXPECT_EQ(entry.ask("twitch_channel"), R"({"login":"t"})");
    EXPECT_EQ(entry.ask("twitch_set_category", " 7"), R"({"error":"no game  7"})");
}

TEST(StreamInfoRequest, TheStreamKeyIsStoredNeverReplied) {
    Entry entry;
    std::string slot;
    entry.roads.platforms.twitch_stream_key = [&] {
        slot = "live_123456_secretkey";
        return AccountReply(request_done());
    };
    const std::string reply = entry.ask("twitch_stream_key");
    EXPECT_EQ(reply, R"({"ok":true})");
    EXPECT_EQ(reply.find("secretkey"), std::string::npos);
    EXPECT_EQ(slot, "live_123456_secretkey");
}

TEST(StreamInfoRequest, TheAutomationsRequestsReachItsRoadUnchanged) {
    Entry entry;
    std::vector<std::string> asked;
    entry.roads.stream_info.request = [&](std::string_view name,
                                          std::string_view argument) -> std::optional<json::Value> {
        asked.push_back(std::string(name) + "|" + std::string(argument));
        return json::Value(std::string(name));
    };
    const std::vector<std::string> names{"get", "set", "off", "go_live_check", "match",
                                         "record", "follow", "platforms", "search_one"};
    for (const std::string& name : names) {
        EXPECT_EQ(entry.ask(name.c_str(), " a b "), "\"" + name + "\"");
        EXPECT_EQ(asked.back(), name + "| a b ");
    }
    entry.roads.stream_info.request = [](std::string_view, std::string_view) {
        return std::optional<json::Value>();
    };
    EXPECT_EQ(entry.ask("get"), R"({"error":"Studio can't do \"get\" with stream info yet"})");
}

TEST(StreamInfoRequest, TestHeardNeedsTheTestHooksOn) {
    Entry entry;
    entry.roads.stream_info.test_heard = [](std::string_view) { return request_done(); };
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, R"({"error":"Orbisk isn't set up yet"})"},
        {"", R"({"error":"Orbisk isn't set up yet"})"},
        {"0", R"({"error":"Orbisk isn't set up yet"})"},
        {"yes", R"({"error":"Orbisk isn't set up yet"})"},
        {"1", R"({"ok":true})"},
    };
    for (const auto& [hooks, reply] : cases) {
        if (hooks == nullptr) {
            unsetenv("TANDRA_TEST_HOOKS");
        } else {
            setenv("TANDRA_TEST_HOOKS", hooks, 1);
        }
        EXPECT_EQ(entry.ask("test_heard", "{}"), reply) << (hooks ? hooks : "(unset)");
    }
    unsetenv("TANDRA_TEST_HOOKS");
}

TEST(StreamInfoRequest, OtherNamesGoToTheService) {
    Entry entry;
    EXPECT_EQ(entry.ask(""), R"({"error":"Orbisk isn't set up yet"})");
    EXPECT_EQ(entry.ask("tags"), R"({"error":"Orbisk isn't set up yet"})");
    OrbiskTestService service;
    entry.holder.set(std::make_shared<orbisk::HttpsServiceClient>(
        service.options([] { return std::optional<Session>(test_session()); })));
    EXPECT_EQ(entry.ask(""), R"({"error":"unknown request "})");
    unsetenv("TANDRA_TEST_HOOKS");
    EXPECT_EQ(entry.ask("test_heard"), R"({"error":"unknown request test_heard"})");
    service.set_routes({{"GET /api/streams/tags", {{200, R"({"tags":["x"]})"}}}});
    EXPECT_EQ(entry.ask("tags"), R"(["x"])");
}

TEST(StreamInfoRequest, CategorySearchWithOrbiskNeverFallsBack) {
    Entry entry;
    bool twitch_asked = false;
    entry.roads.platforms.search_on_twitch = [&](std::string_view) -> CategorySearch {
        twitch_asked = true;
        return std::vector<PlatformCategory>{};
    };
    OrbiskTestService service;
    entry.holder.set(std::make_shared<orbisk::HttpsServiceClient>(
        service.options([] { return std::optional<Session>(test_session()); })));
    service.set_routes(
        {{"GET /api/categories/search?query=just%20chatting&limit=12",
          {{200,
            R"({"categories":[{"name":"Just Chatting","slug":"jc","imageUrl":"i","categoryType":"game"},{"name":"Art","externalImageUrl":"e"},{"slug":"s","imageUrl":5},7]})"},
           {503, R"({"message":"busy"})"}}}});
    EXPECT_EQ(entry.ask("category_search", "  just chatting "),
              R"({"categories":[{"art":"i","game":true,"name":"Just Chatting","slug":"jc"},{"art":"e","game":false,"name":"Art","slug":null},{"art":"","game":false,"name":null,"slug":"s"},{"art":"","game":false,"name":null,"slug":null}],"source":"orbisk"})");
    EXPECT_EQ(entry.ask("category_search", "just chatting"),
              R"({"error":"couldn't reach Orbisk: busy"})");
    EXPECT_FALSE(twitch_asked);
}

TEST(StreamInfoRequest, CategorySearchFallsToTwitchThenKick) {
    Entry entry;
    EXPECT_EQ(entry.ask("category_search", "x"),
              R"j({"error":"Sign in to Orbisk, Twitch or Kick (Destinations) to search categories"})j");
    entry.roads.platforms.search_on_twitch = [](std::string_view) { return CategorySearch{}; };
    entry.roads.platforms.search_on_kick = [](std::string_view text) -> CategorySearch {
        return std::vector<PlatformCategory>{{"Art " + std::string(text), "15", "k.png"}};
    };
    EXPECT_EQ(entry.ask("category_search", " x "),
              R"({"categories":[{"art":"k.png","game":true,"id":"15","name":"Art x"}],"source":"kick"})");
    entry.roads.platforms.search_on_twitch = [](std::string_view) -> CategorySearch {
        return std::unexpected(std::string("helix said no"));
    };
    EXPECT_EQ(entry.ask("category_search", "x"), R"({"error":"helix said no"})");
}

TEST(StreamInfoRequest, TheOpenConnectionsSearchesGiveTheCategoryItems) {
    StreamInfoPlatforms platforms;
    Entry entry;
    entry.roads.platforms.search_on_twitch = [&](std::string_view q) {
        return twitch_category_search(platforms, q);
    };
    entry.roads.platforms.search_on_kick = [&](std::string_view q) {
        return kick_category_search(platforms, q);
    };
    const std::string none =
        R"j({"error":"Sign in to Orbisk, Twitch or Kick (Destinations) to search categories"})j";
    EXPECT_EQ(entry.ask("category_search", "art"), none) << "no searches at all";
    platforms.twitch_search_categories = [](std::string_view) {
        return PlatformAnswer<std::vector<TwitchChannelCategory>>();
    };
    platforms.kick_search_categories = [](std::string_view) {
        return AccountAnswers<std::vector<KickCategory>>{std::nullopt};
    };
    EXPECT_EQ(entry.ask("category_search", "art"), none) << "no connection answered";
    // The first Kick connection that answered, its id in decimal.
    platforms.kick_search_categories = [](std::string_view query) {
        return AccountAnswers<std::vector<KickCategory>>{
            std::nullopt,
            std::vector<KickCategory>{{18446744073709551615u, "Art " + std::string(query), "k.png"}},
            std::unexpected(std::string("not asked"))};
    };
    EXPECT_EQ(entry.ask("category_search", "x"),
              R"({"categories":[{"art":"k.png","game":true,"id":"18446744073709551615","name":"Art x"}],"source":"kick"})");
    platforms.twitch_search_categories = [](std::string_view query) {
        return PlatformAnswer<std::vector<TwitchChannelCategory>>(
            std::vector<TwitchChannelCategory>{{"509660", "Art " + std::string(query), "box.png"}});
    };
    EXPECT_EQ(entry.ask("category_search", "x"),
              R"({"categories":[{"art":"box.png","game":true,"id":"509660","name":"Art x"}],"source":"twitch"})");
    platforms.twitch_search_categories = [](std::string_view) {
        return PlatformAnswer<std::vector<TwitchChannelCategory>>(
            std::unexpected(std::string("helix said no")));
    };
    EXPECT_EQ(entry.ask("category_search", "x"), R"({"error":"helix said no"})");
}

TEST(StreamInfoRequest, AutomationRequestsWithoutARoadSayTheyAreNotAvailable) {
    Entry entry;
    EXPECT_EQ(entry.ask("platforms"),
              R"({"error":"Studio can't do \"platforms\" with stream info yet"})");
}

TEST(StreamInfoRequest, TheProcessRoadsKeepTheStudiosStreamInfo) {
    RequestRoads roads = process_request_roads();
    ServiceHolder unset;
    roads.service = &unset;
    EXPECT_EQ(json::to_compact_text(
                  stream_info_request("set", R"({"record":{"title":"Kept here"}})", roads)),
              "{}");
    const json::Value got = stream_info_request("get", "", roads);
    EXPECT_EQ(json::to_compact_text(*got.find("read")), "[]") << "Orbisk is read only once set up";
    EXPECT_EQ(json::to_compact_text(*got.find("record")->find("title")), R"("Kept here")");
    EXPECT_EQ(json::to_compact_text(stream_info_request("off", R"(["kick"])", roads)),
              R"({"ok":true})");
}

TEST(ReadDecimal, RefusesWhatIsNotAnUnsignedNumber) {
    EXPECT_EQ(read_decimal_u64("0"), 0u);
    EXPECT_EQ(read_decimal_u64("+007"), 7u);
    EXPECT_FALSE(read_decimal_u64("++7"));
    EXPECT_FALSE(read_decimal_u64(" 7"));
}

}  // namespace
}  // namespace tandra::stream_requests
