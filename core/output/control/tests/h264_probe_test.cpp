#include <gtest/gtest.h>

#include <string>

#include "output/control/encoder_admission.h"

namespace tandra::output {
namespace {

// Through this machine's FFmpeg: some H.264 encoder opens for an ordinary recording, the software
// one at the latest.
TEST(H264Probe, FindsAnEncoderForAnOrdinaryRecording) {
    const Result<std::string> found = probe_h264_encoder(1280, 720, 30, 1);
    ASSERT_TRUE(found.has_value()) << found.error().message;
    EXPECT_TRUE(*found == "h264_nvenc" || *found == "h264_amf" || *found == "h264_qsv" ||
                *found == "x264")
        << *found;
}

TEST(H264Probe, JoinsEveryEncodersFailure) {
    const Result<std::string> found = probe_h264_encoder(0, 720, 30, 1);
    ASSERT_FALSE(found.has_value());
    const std::string why = "no encoder opens at 0x720 and 30/1 frames per second";
    EXPECT_EQ(found.error().message, "h264_nvenc: " + why + "; h264_amf: " + why +
                                         "; h264_qsv: " + why + "; libx264: " + why);
}

}  // namespace
}  // namespace tandra::output
