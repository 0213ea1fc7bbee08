#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "answers/keyed_answers.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

Uuid id(uint8_t last) {
    Uuid u;
    u.bytes[15] = last;
    return u;
}

TEST(KeyedAnswers, BundleCanvasesNameTheirRoleSizeRateAndShow) {
    EXPECT_EQ(compact(bundle_canvas_entry({true, 1080, 1920, 30000, 1001, true})),
              R"({"fps":{"den":1001,"num":30000},"resolution":[1080,1920],"role":"vertical",)"
              R"("show":false})");
    EXPECT_EQ(compact(bundle_canvas_entry({false, 1920, 1080, 60, 1, false})),
              R"({"fps":{"den":1,"num":60},"resolution":[1920,1080],"role":"main","show":true})");
}

TEST(KeyedAnswers, KeyedObjectsLeaveOutWhatIsMissing) {
    std::map<Uuid, std::optional<json::Value>> states;
    states[id(2)] = json::Value("playing");
    states[id(1)] = std::nullopt;
    EXPECT_EQ(compact(object_of_pairs(states_by_source(states))),
              R"({"00000000-0000-0000-0000-000000000002":"playing"})");
    json::Object stored;
    stored.emplace("b", json::Array{1, 2});
    const std::vector<std::string> wanted = {"a", "b"};
    EXPECT_EQ(compact(object_of_pairs(picked_members(json::Value(stored), wanted))),
              R"({"b":[1,2]})");
    EXPECT_EQ(compact(object_of_pairs({{"k", 1}, {"k", 2}})), R"({"k":2})");
}

struct YouTubeAccount {
    std::optional<std::string> broadcast;
};

TEST(KeyedAnswers, BroadcastReadsRunAfterTheAccountTableIsReleased) {
    std::mutex table_lock;
    std::map<std::string, std::shared_ptr<YouTubeAccount>> accounts;
    accounts["main"] = std::make_shared<YouTubeAccount>(YouTubeAccount{"Live now"});
    accounts["alt"] = std::make_shared<YouTubeAccount>();
    int read_while_free = 0;
    auto pairs = youtube_stream_info_pairs<YouTubeAccount>(
        table_lock, accounts, [&](YouTubeAccount& account) -> std::optional<json::Value> {
            if (table_lock.try_lock()) {
                table_lock.unlock();
                ++read_while_free;
            }
            if (!account.broadcast) {
                return std::nullopt;
            }
            return json::Value(*account.broadcast);
        });
    EXPECT_EQ(read_while_free, 2);
    EXPECT_EQ(compact(object_of_pairs(std::move(pairs))), R"({"alt":null,"main":"Live now"})");
}

TEST(KeyedAnswers, CredentialsOfOtherAccountsAreReadAfterTheTableIsReleased) {
    std::mutex table_lock;
    std::map<std::string, std::shared_ptr<YouTubeAccount>> accounts;
    for (const char* key : {"a", "b", "c"}) {
        accounts[key] = std::make_shared<YouTubeAccount>();
    }
    bool always_free = true;
    auto keys = stream_keys_of_other_accounts<YouTubeAccount>(
        table_lock, accounts, "b", [&](const std::string& account) -> std::optional<std::string> {
            if (table_lock.try_lock()) {
                table_lock.unlock();
            } else {
                always_free = false;
            }
            return account == "c" ? std::nullopt : std::optional<std::string>("key-" + account);
        });
    EXPECT_TRUE(always_free);
    EXPECT_EQ(keys, (std::vector<std::string>{"key-a"}));
}

TEST(KeyedAnswers, TheLevelMapKeepsTheLargerLevel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<MeterEntry> meters = {{"a", 0.25f, 0.5f},      {"b", std::nullopt, 0.1f},
                                            {"c", std::nullopt, std::nullopt},
                                            {"d", nan, 0.3f},        {"e", 0.7f, std::nullopt},
                                            {"a", 0.2f, std::nullopt}};
    std::map<std::string, float> levels = source_level_map(meters);
    EXPECT_EQ(levels, (std::map<std::string, float>{{"a", 0.2f}, {"b", 0.1f}, {"d", 0.3f},
                                                    {"e", 0.7f}}));
}

TEST(KeyedAnswers, TheFirstSplitRowNamesTheSplit) {
    const std::vector<SplitRowSource> sources = {
        {"Other", id(9)}, {"Desk Mic", id(1)}, {"Second", id(1)}, {"Plain", std::nullopt}};
    auto output_two = [](const SplitRowSource&) { return std::optional<uint32_t>(2); };
    auto no_output = [](const SplitRowSource&) { return std::optional<uint32_t>(); };
    EXPECT_EQ(split_label(sources, id(1), output_two), "Desk Mic = output 2");
    EXPECT_EQ(split_label(sources, id(1), no_output), "Desk Mic off");
    EXPECT_EQ(split_label(sources, id(5), output_two), std::nullopt);
}

}  // namespace
}  // namespace tandra
