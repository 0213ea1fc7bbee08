#include "platforms/ingest_limits.h"

#include <gtest/gtest.h>

#include "platforms/catalog.h"

namespace tandra::platforms {
namespace {

Platform rumble() {
    std::optional<Platform> p = find_platform("rumble");
    EXPECT_TRUE(p.has_value());
    return p.value_or(Platform{});
}

// A platform of the test's own with one route that sets every member and one that sets none.
Platform test_platform() {
    Platform p;
    p.id = "test";
    p.name = "Test Platform";
    p.codecs = {"h264"};
    p.key_help = "the platform's help";
    p.max_height = 1080;
    p.max_fps = 60;
    p.keyframe = Keyframe{2, {}, {}};
    p.max_kbps = 6000;
    p.kbps = {{1080, 60, 6000}, {720, 30, 3000}};
    p.audio_kbps_max = 160;
    Ingest every;
    every.id = "every";
    every.name = "Every member";
    every.key_help = "the route's help";
    every.notes = "the route's note";
    every.max_height = 720;
    every.max_fps = 30;
    every.keyframe = Keyframe{{}, 4, {}};
    every.max_kbps = 2500;
    every.kbps = std::vector<Rate>{{720, 30, 2000}};
    every.audio_kbps_max = 96;
    every.sources = {CanvasSource{"https://example.invalid/page", "2026-10-04", {}, "a quote"}};
    Ingest bare;
    bare.id = "bare";
    bare.name = "Only a name";
    p.ingests = {every, bare};
    return p;
}

TEST(IngestLimits, ARouteReplacesEveryMemberItSetsAsAWhole) {
    const Result<Platform> routed = ingest_limits(test_platform(), "every");
    ASSERT_TRUE(routed) << routed.error().message;
    EXPECT_EQ(routed->key_help, "the route's help");
    EXPECT_EQ(routed->notes, "the route's note");
    EXPECT_EQ(routed->max_height, 720u);
    EXPECT_EQ(routed->max_fps, 30u);
    EXPECT_EQ(routed->keyframe, (Keyframe{{}, 4, {}}));  // the whole rule, not merged
    EXPECT_EQ(routed->max_kbps, 2500u);
    EXPECT_EQ(routed->kbps, (std::vector<Rate>{{720, 30, 2000}}));  // the whole table
    EXPECT_EQ(routed->audio_kbps_max, 96u);
    EXPECT_EQ(routed->name, "Test Platform");  // the route's name and sources replace nothing
    EXPECT_EQ(routed->id, "test");
}

TEST(IngestLimits, ARouteWithOnlyANameOrABlankIdLeavesThePlatformAsItIs) {
    const Platform platform = test_platform();
    for (std::optional<std::string_view> id :
         {std::optional<std::string_view>("bare"), std::optional<std::string_view>(""),
          std::optional<std::string_view>(" \t "), std::optional<std::string_view>()}) {
        const Result<Platform> routed = ingest_limits(platform, id);
        ASSERT_TRUE(routed) << routed.error().message;
        EXPECT_EQ(routed->key_help, platform.key_help);
        EXPECT_FALSE(routed->notes);
        EXPECT_EQ(routed->max_height, 1080u);
        EXPECT_EQ(routed->kbps, platform.kbps);
        EXPECT_EQ(routed->keyframe, platform.keyframe);
    }
}

TEST(IngestLimits, AnIdIsTrimmedAndMatchedByteForByte) {
    EXPECT_TRUE(ingest_limits(test_platform(), "  every\n"));
    const Result<Platform> capital = ingest_limits(test_platform(), "Every");
    ASSERT_FALSE(capital);
    EXPECT_EQ(capital.error().message, "Test Platform has no ingest \"Every\"");
    const Result<Platform> unknown = ingest_limits(rumble(), " fast ");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message, "Rumble has no ingest \"fast\"");
}

TEST(IngestLimits, RumblesStudioRouteTakes4K60At30Megabits) {
    const Result<Platform> direct = ingest_limits(rumble(), "studio_direct");
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->max_height, 2160u);
    EXPECT_EQ(direct->max_fps, 60u);
    EXPECT_EQ(direct->max_kbps, 30000u);
    EXPECT_EQ(direct->keyframe, rumble().keyframe);  // its own rule is the platform's
    EXPECT_EQ(direct->audio_kbps_max, 128u);
    const Result<Platform> classic = ingest_limits(rumble(), "classic");
    ASSERT_TRUE(classic);
    EXPECT_EQ(classic->max_height, 1080u);
    EXPECT_EQ(classic->key_help, rumble().key_help);
}

struct BestCase {
    std::string_view ingest;
    uint32_t width, height, fps, fps_limit;
    uint32_t out_width, out_height, out_fps, divisor, kbps;
};

class BestSettings : public ::testing::TestWithParam<BestCase> {};

TEST_P(BestSettings, FollowTheRoutesLimits) {
    const BestCase& c = GetParam();
    const Result<Platform> limits = ingest_limits(rumble(), c.ingest);
    ASSERT_TRUE(limits);
    const StreamSettings s = best_settings(*limits, c.width, c.height, c.fps, c.fps_limit);
    EXPECT_EQ(s.width, c.out_width);
    EXPECT_EQ(s.height, c.out_height);
    EXPECT_EQ(s.fps, c.out_fps);
    EXPECT_EQ(s.fps_divisor, c.divisor);
    EXPECT_EQ(s.video_kbps, c.kbps);
}

INSTANTIATE_TEST_SUITE_P(
    Rumble, BestSettings,
    ::testing::Values(
        // The classic route holds 4K to 1080p and its table's 4.5 Mb/s.
        BestCase{"classic", 3840, 2160, 60, 60, 1920, 1080, 60, 1, 4500},
        BestCase{"studio_direct", 3840, 2160, 60, 60, 3840, 2160, 60, 1, 30000},
        BestCase{"studio_direct", 2560, 1440, 30, 60, 2560, 1440, 30, 1, 12000},
        // A picture is never enlarged; its sides stay even; the row is the one for its 721 lines.
        BestCase{"studio_direct", 1281, 721, 30, 60, 1280, 720, 30, 1, 8000},
        BestCase{"studio_direct", 1280, 720, 30, 60, 1280, 720, 30, 1, 4000},
        // 120 frames a second come down to the route's 60; 50 stays within it.
        BestCase{"studio_direct", 1920, 1080, 120, 60, 1920, 1080, 60, 2, 10000},
        BestCase{"classic", 1920, 1080, 50, 60, 1920, 1080, 50, 1, 4500},
        // A lower limit than the route's is kept: 60 becomes 30.
        BestCase{"studio_direct", 1920, 1080, 60, 30, 1920, 1080, 30, 2, 8000}));

}  // namespace
}  // namespace tandra::platforms
