#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "output/control/encoder_admission.h"
#include "output/encoder_choice/h264_probe.h"

namespace tandra::output {
namespace {

class MachineH264Probe : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1); }
    void TearDown() override { ::unsetenv("TANDRA_X264"); }
};

// Through this machine's FFmpeg and the software encoder program: some H.264 encoder opens for an
// ordinary recording whose settings leave it open, the software one at the latest.
TEST_F(MachineH264Probe, FindsAnEncoderForAnOrdinaryRecording) {
    const Result<OutputPlan> plan =
        prepare_recording_encoder({}, RecordedCanvas{1280, 720, 30, 1}, main_canvas);
    ASSERT_TRUE(plan.has_value()) << plan.error().message;
    ASSERT_TRUE(plan->encoder.has_value());
    const std::string& found = *plan->encoder;
    EXPECT_TRUE(found == "h264_nvenc" || found == "h264_vaapi" || found == "h264_qsv" ||
                found == "x264")
        << found;
}

TEST_F(MachineH264Probe, JoinsEveryEncodersFailure) {
    const Result<std::string> found = probe_h264_encoders(0, 720, 30, 1, false);
    ASSERT_FALSE(found.has_value());
    const std::string why = "no encoder opens at 0x720 and 30/1 frames per second";
    EXPECT_EQ(found.error().message, "h264_nvenc: " + why + "; h264_vaapi: " + why +
                                         "; h264_amf: not in this FFmpeg; h264_qsv: " + why +
                                         "; x264: x264 needs an even size, not 0x720");
}

}  // namespace
}  // namespace tandra::output
