#include <gtest/gtest.h>

#include "media/probe/media_probe.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

TEST(MediaProbe, ReadsLengthVideoAndSound) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path, {.frames = 10});
    const auto probe = probe_media(path.string());
    ASSERT_TRUE(probe) << probe.error().message;
    EXPECT_TRUE(probe->has_duration);
    EXPECT_NEAR(probe->duration, 0.4, 0.05);
    ASSERT_TRUE(probe->video);
    EXPECT_EQ(probe->video->codec, "mpeg4");
    EXPECT_EQ(probe->video->width, 64u);
    EXPECT_EQ(probe->video->height, 48u);
    EXPECT_TRUE(probe->video->has_rate);
    EXPECT_DOUBLE_EQ(probe->video->frame_rate, 25);
    ASSERT_EQ(probe->audio.size(), 1u);
    EXPECT_EQ(probe->audio[0].codec, "pcm_s16le");
    EXPECT_EQ(probe->audio[0].sample_rate, 48000u);
    EXPECT_EQ(probe->audio[0].channels, 2);
    EXPECT_EQ(media_summary(*probe), "64\u00D748 MPEG4 with PCM_S16LE audio");
}

TEST(MediaProbe, OpenFailuresComeUnchanged) {
    const auto probe = probe_media("/dev/zero");
    ASSERT_FALSE(probe);
    EXPECT_EQ(probe.error().message, "the path doesn't name a regular file");
}

TEST(MediaProbe, Summaries) {
    MediaProbe probe;
    EXPECT_EQ(media_summary(probe), "no video or audio");
    probe.audio.push_back({"mp3", 44100, 2});
    EXPECT_EQ(media_summary(probe), "audio only, MP3");
    probe.video = ProbedVideo{"h264", true, 30, 1920, 1080};
    EXPECT_EQ(media_summary(probe), "1920\u00D71080 H.264 with MP3 audio");
    probe.audio.clear();
    EXPECT_EQ(media_summary(probe), "video only, 1920\u00D71080 H.264");
    EXPECT_EQ(codec_display_name("prores"), "ProRes");
    EXPECT_EQ(codec_display_name("mjpeg"), "MJPEG");
}

}  // namespace
}  // namespace tandra
