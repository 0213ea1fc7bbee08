#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "answers/emote_answers.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

json::Value parsed(std::string_view text) {
    auto v = json::parse_json_value(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : json::Value();
}

TEST(EmoteAnswers, ThirdPartySetsBecomePickerGroupsAndCollections) {
    EmoteSetForm empty_channel{{}, false, EmoteService::ffz};
    EXPECT_EQ(compact(third_party_picker_group(empty_channel)),
              R"({"emotes":[],"group":"thirdparty","provider":"ffz","scope":"channel"})");
    EXPECT_EQ(compact(third_party_collection(empty_channel)),
              R"({"accessible":true,"displayName":"FFZ · channel","emotes":[],"source":"ffz"})");
    EmoteSetForm global{{json::Value("a"), json::Value("b")}, true, EmoteService::seventv};
    EXPECT_EQ(compact(third_party_picker_group(global)),
              R"({"emotes":["a","b"],"group":"thirdparty","provider":"7tv","scope":"global"})");
}

TEST(EmoteAnswers, OwncastEmotesInBothForms) {
    OwncastEmote wave{"wave", "https://o/wave.png"};
    EXPECT_EQ(compact(owncast_picker_emote(wave)),
              R"({"code":"wave","id":"wave","urls":["https://o/wave.png"]})");
    EXPECT_EQ(compact(owncast_collection_emote(wave)),
              R"({"assetVariants":{"static2x":"https://o/wave.png"},"code":":wave:",)"
              R"("displayName":"wave"})");
}

TEST(EmoteAnswers, ServiceCollectionsAreMarkedAsTheServicesAndTheSignedInUsers) {
    json::Value answer =
        parsed(R"({"collections":[{"id":"c1","group":"x","me":"y"},null,3,"s"]})");
    EXPECT_EQ(compact(service_collection_items(answer, "luna")),
              R"([{"group":"orbisk","id":"c1","me":"luna"},{"group":"orbisk","me":"luna"}])");
    EXPECT_EQ(compact(service_collection_items(parsed(R"({"collections":{}})"), "")), "[]");
}

TEST(EmoteAnswers, PickerConnectionsComeFromTheRequestOrTheHub) {
    const std::vector<ConnectionEntry> hub = {{"\"twitch\"", connections::Live{}},
                                              {"kick", connections::Stopped{"off"}}};
    EXPECT_EQ(compact(picker_connections(parsed("{}"), hub)),
              R"([{"platform":"twitch","state":{"t":"live"}},)"
              R"({"platform":"kick","state":{"t":"stopped","why":"off"}}])");
    EXPECT_EQ(compact(picker_connections(parsed(R"({"connections":[{"platform":"x"},5]})"), hub)),
              R"([{"platform":"x","state":null},{"platform":"","state":null}])");
}

TEST(EmoteAnswers, FetchesKeepTheirOrderAndASlowOneDoesNotHoldTheAnswer) {
    std::atomic<bool> slow_stopped{false};
    std::vector<std::function<json::Value(std::stop_token)>> fetches;
    fetches.push_back([](std::stop_token) { return json::Value("first"); });
    fetches.push_back([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(5ms);
        }
        slow_stopped = true;
        return json::Value("too late");
    });
    fetches.push_back([](std::stop_token) -> json::Value { throw std::runtime_error("fault"); });
    const auto start = std::chrono::steady_clock::now();
    std::vector<json::Value> results = run_emote_fetches(std::move(fetches), 1500ms, json::Value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], json::Value("first"));
    EXPECT_TRUE(results[1].is_null());
    EXPECT_TRUE(results[2].is_null());
    // The slow fetch was asked to stop; the close's stop waits for its thread.
    EXPECT_TRUE(stop_emote_fetch_threads(30s));
    EXPECT_TRUE(slow_stopped.load());
}

TEST(EmoteAnswers, TheCloseWaitsForAFetchThatIgnoresItsStopOnlyWithinItsBound) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::function<json::Value(std::stop_token)>> fetches;
    fetches.push_back([release, ended](std::stop_token) {
        while (!release->load()) {
            std::this_thread::sleep_for(5ms);
        }
        ended->store(true);
        return json::Value("late");
    });
    EXPECT_TRUE(run_emote_fetches(std::move(fetches), 100ms, json::Value())[0].is_null());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(stop_emote_fetch_threads(200ms));  // it cannot end before the release
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tandra-emote-fetch: a fetch didn't end within 200 ms\n");
    release->store(true);
    EXPECT_TRUE(poll_until([&] { return ended->load(); }));
    EXPECT_TRUE(stop_emote_fetch_threads(30s));  // nothing is left to wait for
}

}  // namespace
}  // namespace tandra
