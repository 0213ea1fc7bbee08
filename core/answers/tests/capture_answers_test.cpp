#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "answers/capture_answers.h"
#include "answers/destination_answers.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

Uuid id(uint8_t last) {
    Uuid u;
    u.bytes[15] = last;
    return u;
}

TEST(CaptureAnswers, SameTargetSourcesStillInTheSnapshotAreListed) {
    std::map<Uuid, SnapshotSource> snapshot = {{id(1), {"Cam A", "tandra.camera"}},
                                               {id(3), {"Cam B", "tandra.camera"}}};
    const std::vector<Uuid> same = {id(3), id(2), id(1)};
    EXPECT_EQ(compact(same_capture_source_entries(
                  same, CaptureTargetKind::device,
                  [&](const Uuid& u) -> std::optional<SnapshotSource> {
                      auto it = snapshot.find(u);
                      return it == snapshot.end() ? std::nullopt
                                                  : std::optional<SnapshotSource>(it->second);
                  })),
              R"([{"id":"00000000-0000-0000-0000-000000000003","name":"Cam B",)"
              R"("type_id":"tandra.camera","what":"device"},)"
              R"({"id":"00000000-0000-0000-0000-000000000001","name":"Cam A",)"
              R"("type_id":"tandra.camera","what":"device"}])");
}

TEST(CaptureAnswers, RateChoicesWriteNullForRatesThatAreNotNumbers) {
    const std::vector<RateChoice> choices = {{30, 30, true},
                                             {std::numeric_limits<double>::quiet_NaN(), 60, false}};
    EXPECT_EQ(compact(rate_choice_entries(choices)),
              R"([{"fps":30.0,"from":30.0,"native":true},{"fps":null,"from":60.0,"native":false}])");
}

TEST(CaptureAnswers, LaunchedGamesMatchTheCurrentChoiceByExecutableStem) {
    EXPECT_EQ(executable_stem(R"(C:\Games\Foo.EXE)"), "foo");
    EXPECT_EQ(executable_stem("/home/u/games/foo.exe"), "foo");
    EXPECT_EQ(executable_stem("foo.exe.bak"), "foo.exe.bak");
    const std::vector<LaunchedGame> games = {{"foo.exe", "/g/foo.exe"}, {"bar", "/g/bar"}};
    auto choice = [](std::string_view t, std::string_view c, std::string_view e) {
        return std::string(t) + ":" + std::string(c) + ":" + std::string(e);
    };
    EXPECT_EQ(compact(launched_game_entries(games, std::string(R"(D:\Games\Foo.EXE)"), choice)),
              R"([{"class":"vkcapture","exe":"foo.exe","game":"launched for capture","hook":true,)"
              R"("label":"foo.exe  ·  launched for capture","matched":true,"path":"/g/foo.exe",)"
              R"("title":"foo.exe","window":"foo.exe:vkcapture:foo.exe"},)"
              R"({"class":"vkcapture","exe":"bar","game":"launched for capture","hook":true,)"
              R"("label":"bar  ·  launched for capture","matched":false,"path":"/g/bar",)"
              R"("title":"bar","window":"bar:vkcapture:bar"}])");
    EXPECT_EQ(compact(launched_game_entries({}, std::nullopt, choice)), "[]");
}

TEST(CaptureAnswers, ReconnectLookupsAreExact) {
    const std::vector<DeviceRecord> devices = {
        {"Mic", "audio_input"}, {"Cam", "Video"}, {"Cam", "video"}, {"Mic", "audio_output"}};
    EXPECT_EQ(devices_named(devices, "Mic"),
              (std::vector<DeviceRecord>{{"Mic", "audio_input"}, {"Mic", "audio_output"}}));
    EXPECT_TRUE(devices_named(devices, "mic").empty());
    EXPECT_EQ(first_video_device(devices), (DeviceRecord{"Cam", "video"}));
    EXPECT_EQ(first_video_device({}), std::nullopt);
}

TEST(DestinationAnswers, DuplicatesShareKeyAndPlace) {
    auto destinations = json::parse_json_value(
        R"([{"name":" Twitch main "},{"name":"Twitch backup"},{"name":5},{"name":"Other"},{}])");
    ASSERT_TRUE(destinations);
    const json::Array& list = *destinations->if_array();
    const std::vector<DestinationIdentity> ids = {{"k", "rtmp://a"},
                                                  {"k", "rtmp://a"},
                                                  {"k", "rtmp://a"},
                                                  {"k", "rtmp://b"},
                                                  {std::nullopt, "rtmp://a"}};
    using Names = std::vector<std::string>;
    EXPECT_EQ(duplicate_destination_names(ids, list, 0), (Names{"Twitch backup", ""}));
    EXPECT_EQ(duplicate_destination_names(ids, list, 1), (Names{"Twitch main", ""}));
    EXPECT_EQ(duplicate_destination_names(ids, list, 3), Names{});
    EXPECT_EQ(duplicate_destination_names(ids, list, 4), Names{});
}

TEST(DestinationAnswers, CatalogEntriesCarryTheirBestSettingsAndIngests) {
    json::Object platform;
    platform.emplace("id", "twitch");
    platform.emplace("ingests", json::Array{1, 2});
    const std::vector<std::optional<json::Value>> none = {std::nullopt, std::nullopt};
    EXPECT_EQ(compact(catalog_platform_entry(json::Value(platform), fail("x"), none)),
              R"({"best":null,"id":"twitch","ingests":[]})");
    const std::vector<std::optional<json::Value>> one = {std::nullopt, json::Value("i2")};
    EXPECT_EQ(compact(catalog_platform_entry(fail("bad"), json::Value("b"), one)),
              R"({"best":"b","ingests":["i2"]})");
}

}  // namespace
}  // namespace tandra
