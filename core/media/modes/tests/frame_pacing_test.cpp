#include <gtest/gtest.h>

#include <vector>

#include "media/modes/format_names.h"
#include "media/modes/frame_pacing.h"

namespace tandra {
namespace {

TEST(FramerateText, NtscRatesWholeRatesAndTheRest) {
    EXPECT_EQ(framerate_option_text(29.97), "30000/1001");
    EXPECT_EQ(framerate_option_text(59.94), "60000/1001");
    EXPECT_EQ(framerate_option_text(23.976), "24000/1001");
    EXPECT_EQ(framerate_option_text(30), "30");
    EXPECT_EQ(framerate_option_text(30.0004), "30");
    EXPECT_EQ(framerate_option_text(30.004), "30.004");
    EXPECT_EQ(framerate_option_text(12.5), "12.500");
}

std::vector<bool> kept(double device_rate, double wanted, int frames, double start = 0) {
    FramePacer pacer(wanted);
    std::vector<bool> out;
    for (int frame = 0; frame < frames; ++frame) {
        out.push_back(pacer.keep(start + frame / device_rate));
    }
    return out;
}

TEST(FramePacer, SixtyPacedToThirtyKeepsEveryOtherFrameAfterEightIntervals) {
    const std::vector<bool> keeps = kept(60, 30, 40);
    for (int frame = 0; frame <= 8; ++frame) {
        EXPECT_TRUE(keeps[frame]) << frame;
    }
    for (int frame = 9; frame < 40; ++frame) {
        EXPECT_EQ(keeps[frame], frame % 2 == 0) << frame;
    }
}

TEST(FramePacer, ThirtyThreePacedToThirtyKeepsEveryFrame) {
    for (const bool keep : kept(33, 30, 100)) {
        EXPECT_TRUE(keep);
    }
}

TEST(FramePacer, AGapOfASecondRestartsTheSchedule) {
    FramePacer pacer(30);
    for (int frame = 0; frame < 20; ++frame) {
        pacer.keep(frame / 60.0);
    }
    EXPECT_TRUE(pacer.keep(5.0));  // due again at once after the gap
}

TEST(FormatNames, TheTableBothWays) {
    EXPECT_EQ(stored_format_name("yuvj420p"), "I420");
    EXPECT_EQ(stored_format_name("bgra"), "RGB32");
    EXPECT_EQ(stored_format_name("hevc"), "HEVC");
    EXPECT_EQ(stored_format_name("vp8x"), "VP8X");
    EXPECT_EQ(ffmpeg_format_name("RGB32"), "bgr0");
    EXPECT_EQ(ffmpeg_format_name("P010"), "p010le");
    EXPECT_EQ(ffmpeg_format_name("YV12"), std::nullopt);
    EXPECT_EQ(ffmpeg_format_name("nv12"), std::nullopt);  // case matters
    EXPECT_EQ(pixel_format_rank("NV12"), 0);
    EXPECT_EQ(pixel_format_rank("YV12"), 2);
    EXPECT_EQ(pixel_format_rank("MJPEG"), 5);
    EXPECT_EQ(pixel_format_rank("HEVC"), 6);
}

}  // namespace
}  // namespace tandra
