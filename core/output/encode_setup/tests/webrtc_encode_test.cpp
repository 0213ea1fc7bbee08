#include "output/encode_setup/webrtc_encode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "output/encode_setup/main_encoder.h"
#include "output/encoder_choice/encoder_candidates.h"
#include "output/encoder_choice/h264_encoder.h"

namespace tandra::output {
namespace {

// Whatever the user's software-encoder options say, the stream a WebRTC publication gets has no
// reordered pictures and the Main profile its offer names.
TEST(WebrtcEncode, TheSoftwareEncoderGivesMainProfileWithoutBFramesWhateverTheUserAsked) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    struct Case {
        const char* name;
        X264Options options;
    };
    X264Options high_b;
    high_b.profile = "high";
    high_b.bframes = 3;
    high_b.tune = "film";
    X264Options baseline;
    baseline.profile = "baseline";
    const std::vector<Case> cases = {{"defaults", {}}, {"high with B-frames", high_b},
                                     {"baseline", baseline}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncodeSettings settings;
        settings.encoder = "libx264";
        settings.width = 320;
        settings.height = 240;
        settings.kbps = 800;
        settings.x264 = c.options;
        const EncodeSettings webrtc = webrtc_encode_settings(settings);
        EXPECT_TRUE(webrtc.low_latency);
        const std::vector<EncoderCandidate> candidates{{"x264", std::nullopt}};
        auto opened = open_main_encoder(candidates, webrtc, false);
        ASSERT_TRUE(opened.has_value());
        auto parameters = h264_stream_parameters(opened->encoder);
        ASSERT_TRUE(parameters.has_value()) << parameters.error().message;
        EXPECT_EQ((*parameters)->profile, 77);  // Main
        EXPECT_EQ((*parameters)->video_delay, 0);
    }
    ::unsetenv("TANDRA_X264");
}

}  // namespace
}  // namespace tandra::output
