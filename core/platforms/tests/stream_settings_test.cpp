#include "platforms/stream_settings.h"

#include <gtest/gtest.h>

#include "platforms/catalog.h"

namespace tandra::platforms {
namespace {

Platform platform(std::string_view id) {
    std::optional<Platform> p = catalog_lookup(id);
    EXPECT_TRUE(p.has_value()) << id;
    return p.value_or(Platform{});
}

TEST(PlatformCatalog, LooksPlatformsUpByTheirExactId) {
    EXPECT_EQ(platform("twitch").name, "Twitch");
    EXPECT_FALSE(catalog_lookup("Twitch").has_value());
    EXPECT_FALSE(catalog_lookup(" twitch").has_value());
    EXPECT_TRUE(platform("custom").key_optional);
    EXPECT_TRUE(platform("tiktok").key_per_stream);
    EXPECT_FALSE(platform("twitch").key_per_stream);
}

struct SettingsCase {
    std::string_view platform;
    uint32_t width, height, fps, cap;
    uint32_t out_width, out_height, out_fps, divisor, kbps;
};

TEST(StreamSettings, FollowThePlatformsLimits) {
    const SettingsCase cases[] = {
        {"twitch", 1920, 1080, 60, 60, 1920, 1080, 60, 1, 6000},
        {"twitch", 1280, 720, 60, 60, 1280, 720, 60, 1, 4500},  // never scaled up
        {"twitch", 1280, 720, 30, 60, 1280, 720, 30, 1, 3000},
        {"linkedin", 2560, 1440, 60, 30, 1920, 1080, 30, 2, 6000},
        {"twitch", 1920, 1080, 59, 30, 1920, 1080, 7, 8, 4500},
        {"twitch", 1920, 1080, 50, 30, 1920, 1080, 25, 2, 4500},
        {"twitch", 1920, 1080, 0, 0, 1920, 1080, 1, 1, 4500},
        {"twitch", 1, 1, 60, 60, 2, 2, 60, 1, 4500},
        // A short side of 1081 is above the 1080 row: the next row up applies.
        {"youtube", 1921, 1081, 60, 60, 1920, 1080, 60, 1, 34000},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.platform << " " << c.width << "x" << c.height
                                          << "@" << c.fps);
        StreamSettings s = stream_settings(platform(c.platform), c.width, c.height, c.fps, c.cap);
        EXPECT_EQ(s.width, c.out_width);
        EXPECT_EQ(s.height, c.out_height);
        EXPECT_EQ(s.fps, c.out_fps);
        EXPECT_EQ(s.fps_divisor, c.divisor);
        EXPECT_EQ(s.video_kbps, c.kbps);
        EXPECT_EQ(s.recommended_kbps, c.kbps);
    }
}

TEST(StreamSettings, SummaryNamesSizeCodecRateAndKeyframes) {
    EXPECT_EQ(stream_settings(platform("twitch"), 1920, 1080, 60, 60).summary,
              "1080p60 \u00b7 H.264 \u00b7 6 Mb/s \u00b7 keyframes every 2 s");
    EXPECT_EQ(stream_settings(platform("tiktok"), 1080, 1920, 30, 30).summary,
              "1080p30 vertical \u00b7 H.264 \u00b7 4.5 Mb/s \u00b7 keyframes every 2 s");
}

TEST(StreamSettings, KeyframeRuleAndMissingRowsFallBack) {
    Platform p = platform("twitch");
    p.keyframe = Keyframe{{}, 4, {}};
    EXPECT_EQ(stream_settings(p, 1920, 1080, 60, 60).keyframe_secs, 4u);
    p.keyframe = Keyframe{{}, 4, 2};
    EXPECT_EQ(stream_settings(p, 1920, 1080, 60, 60).keyframe_secs, 2u);
    p.keyframe = Keyframe{};
    EXPECT_EQ(stream_settings(p, 1920, 1080, 60, 60).keyframe_secs, 2u);
    p.kbps = {{1080, 30, 4500}};
    EXPECT_EQ(stream_settings(p, 1920, 1080, 60, 60).video_kbps, 6000u);
    p.codecs.clear();
    StreamSettings s = stream_settings(p, 1920, 1080, 60, 60);
    EXPECT_EQ(s.codec, "h264");
    EXPECT_NE(s.summary.find("H.264"), std::string::npos);
}

TEST(StreamSettings, PinnedLimitsChangeSizeRateAndBitrate) {
    StreamSettings low = stream_settings_with_override(platform("twitch"), 1920, 1080, 60,
                                                       EncoderOverride{{}, {}, 200});
    EXPECT_EQ(low.video_kbps, 500u);
    EXPECT_TRUE(low.manual_kbps);
    EXPECT_EQ(low.recommended_kbps, 6000u);
    EXPECT_NE(low.summary.find(" (yours)"), std::string::npos);
    EXPECT_EQ(stream_settings_with_override(platform("twitch"), 1920, 1080, 60,
                                            EncoderOverride{{}, {}, 20000})
                  .video_kbps,
              6000u);
    StreamSettings lines = stream_settings_with_override(platform("youtube"), 1280, 720, 60,
                                                         EncoderOverride{1080, {}, {}});
    EXPECT_EQ(lines.width, 1920u);
    EXPECT_EQ(lines.height, 1080u);
    EXPECT_EQ(stream_settings_with_override(platform("youtube"), 1280, 720, 60,
                                            EncoderOverride{1, {}, {}})
                  .height,
              2u);
    StreamSettings rate = stream_settings_with_override(platform("twitch"), 1920, 1080, 60,
                                                        EncoderOverride{{}, 30, {}});
    EXPECT_EQ(rate.fps, 30u);
    EXPECT_EQ(rate.fps_divisor, 2u);
}

TEST(StreamSettings, AnOutputCappedAtThirtyKeepsAPinnedRate) {
    struct Case {
        bool cap_at_30;
        std::optional<uint32_t> pinned_fps;
        uint32_t canvas_fps, fps, divisor;
    };
    const Case cases[] = {
        {true, {}, 60, 30, 2}, {true, 60, 60, 60, 1}, {false, {}, 60, 60, 1},
        {true, {}, 24, 24, 1}, {true, {}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const StreamSettings s = stream_settings_for_output(
            platform("twitch"), c.cap_at_30, 1920, 1080, c.canvas_fps, EncoderOverride{{}, c.pinned_fps, {}});
        EXPECT_EQ(s.fps, c.fps) << c.cap_at_30 << " " << c.canvas_fps;
        EXPECT_EQ(s.fps_divisor, c.divisor) << c.cap_at_30 << " " << c.canvas_fps;
    }
    // A portrait canvas keeps its pinned short side across.
    const StreamSettings portrait = stream_settings_for_output(platform("tiktok"), true, 1080, 1920,
                                                               60, EncoderOverride{720, {}, {}});
    EXPECT_EQ(portrait.width, 720u);
    EXPECT_EQ(portrait.height, 1280u);
    EXPECT_EQ(portrait.fps, 30u);
}

}  // namespace
}  // namespace tandra::platforms
