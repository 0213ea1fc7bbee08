// Stinger videos read with FFmpeg: a few frames of a written test video come out in order at
// their times as packed RGBA, with the stream's length and rate; what can't be read says why.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "ffi/clock/gpu/stinger_video.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

TEST(StingerVideo, AVideosPicturesComeInOrderAtTheirTimesWithItsLengthAndRate) {
    TestFolder folder;
    const auto path = folder.path() / "stinger.mkv";
    write_test_media(path, {64, 48, 25, false});  // one second at 25 frames a second
    auto opened = clock::open_stinger_video(path.string());
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_TRUE(opened->length_known);
    EXPECT_NEAR(opened->length_ms, 1000, 40);
    EXPECT_DOUBLE_EQ(opened->frame_rate, 25);
    render::StingerMedia& video = *opened->media;

    ASSERT_TRUE(video.take_first_frame());
    auto first = video.peek(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->presentation_s, 0);
    EXPECT_EQ(first->width, 64u);
    EXPECT_EQ(first->height, 48u);
    ASSERT_EQ(first->pixels.size(), 64u * 48 * 4);
    EXPECT_EQ(first->pixels[3], 255);

    video.advance(0.5);
    auto midway = video.peek(0.5);
    ASSERT_TRUE(midway.has_value());
    EXPECT_NEAR(midway->presentation_s, 0.48, 1e-6);  // the last picture whose time has come
    // The test video brightens by 10 steps a frame: later pictures are brighter.
    EXPECT_GT(midway->pixels[0], first->pixels[0] + 60);

    video.advance(5);  // past the end: the last picture stays
    auto last = video.peek(5);
    ASSERT_TRUE(last.has_value());
    EXPECT_NEAR(last->presentation_s, 0.96, 1e-6);
    EXPECT_FALSE(video.error().has_value());

    video.seek(0);  // back to the start for the next switch
    ASSERT_TRUE(video.take_first_frame());
    EXPECT_EQ(video.peek(0)->presentation_s, 0);
}

TEST(StingerVideo, AFileThatIsMissingOrNoVideoIsRefusedWithItsReason) {
    TestFolder folder;
    const auto missing = (folder.path() / "missing.webm").string();
    auto none = clock::open_stinger_video(missing);
    ASSERT_FALSE(none.has_value());
    EXPECT_NE(none.error().message.find("missing.webm"), std::string::npos) << none.error().message;

    const auto text = folder.path() / "notes.txt";
    std::ofstream(text) << "not a video\n";
    EXPECT_FALSE(clock::open_stinger_video(text.string()).has_value());
}

// A stinger or its matte named as a FIFO or a device would leave its opener waiting for ever.
TEST(StingerVideo, APipeOrADeviceIsRefusedWithoutBeingRead) {
    TestFolder folder;
    const auto fifo = folder.path() / "stinger.webm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
        auto opened = clock::open_stinger_video(path);
        ASSERT_FALSE(opened.has_value()) << path;
        EXPECT_NE(opened.error().message.find("regular file"), std::string::npos)
            << opened.error().message;
    }
}

}  // namespace
}  // namespace tandra
