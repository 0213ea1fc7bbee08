// The shell's destination report as remote clients get it.

#include "answers/live_records/destination_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"

namespace tandra {
namespace {

using json::testing::parsed;

std::optional<DestinationSummary> read_summary(std::string_view text) {
    return read_destination_summary(parsed(text));
}

TEST(DestinationSummary, AnEmptyIdAloneTakesEveryDefault) {
    const auto summary = read_summary(R"({"id": ""})");
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (DestinationSummary{.id = "", .name = "", .kind = "", .audio_mix = "full"}));
}

TEST(DestinationSummary, EveryMemberIsReadByItsRule) {
    const auto summary = read_summary(R"({"id": "d1", "name": "Main", "kind": "twitch", "platform": "twitch",
        "protocol": "rtmp", "audio_mix": "vod_safe", "status_id": "s", "layers": 3,
        "selected": true, "live": true, "extra": 1})");
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (DestinationSummary{.id = "d1", .name = "Main", .kind = "twitch",
                                            .platform = "twitch", .protocol = "rtmp",
                                            .audio_mix = "vod_safe", .status_id = "s",
                                            .layers = 3u, .selected = true, .live = true}));
    // Names are matched exactly; other types give the defaults.
    const auto other = read_summary(R"({"id": "d2", "Name": "x", "name": 4, "selected": 1, "live": "true",
        "platform": "", "status_id": ""})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->name, "");
    EXPECT_FALSE(other->selected);
    EXPECT_FALSE(other->live);
    EXPECT_EQ(other->platform, std::nullopt);
    EXPECT_EQ(other->status_id, std::nullopt);
}

TEST(DestinationSummary, TheServicesKindHasNoAudioMix) {
    EXPECT_EQ(read_summary(R"({"id": "a", "kind": "orbisk", "audio_mix": "vod_safe"})")->audio_mix, std::nullopt);
    EXPECT_EQ(read_summary(R"({"id": "a", "kind": "Orbisk", "audio_mix": "vod_safe"})")->audio_mix, "vod_safe");
    EXPECT_EQ(read_summary(R"({"id": "a", "audio_mix": "VOD_SAFE"})")->audio_mix, "full");
    EXPECT_EQ(read_summary(R"({"id": "a", "audio_mix": true})")->audio_mix, "full");
}

TEST(DestinationSummary, LayersAreAPositiveWholeNumber) {
    for (const char* bad : {"0", "-1", "2.5", "\"3\"", "null"}) {
        EXPECT_EQ(read_summary(std::string(R"({"id": "a", "layers": )") + bad + "}")->layers, std::nullopt)
            << bad;
    }
    EXPECT_EQ(read_summary(R"({"id": "a", "layers": 3})")->layers, 3u);
    EXPECT_EQ(read_summary(R"({"id": "a", "layers": 4294967297})")->layers, 1u);  // its low 32 bits
}

TEST(DestinationSummary, ElementsWithoutAStringIdAreSkippedAndTheRestKeepTheirOrder) {
    const auto summaries = read_destination_summaries(
        parsed(R"([{"id": 5}, {"name": "no id"}, "text", {"id": "b"}, {"id": "a"}])"));
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].id, "b");
    EXPECT_EQ(summaries[1].id, "a");
    EXPECT_TRUE(read_destination_summaries(parsed(R"({"id": "a"})")).empty());
}

}  // namespace
}  // namespace tandra
