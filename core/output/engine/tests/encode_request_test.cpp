#include "output/engine/thread/encode_request.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

TEST(EncodeRequest, ARecordingsSettingsCopyTheRequestAndHaveNoRungsNorLowLatencyNorShedding) {
    EncodeRequest request;
    request.audio_tracks = {0, 3};
    request.encoder = "x264";
    request.x264.preset = "veryfast";
    request.fps_num = 60000;
    request.fps_den = 1001;
    request.width = 1920;
    request.height = 1080;
    request.kbps = 8000;
    request.keyint_seconds = 4;
    request.audio_on = false;
    const EncodeSettings settings = encode_settings_from_request(request);
    EXPECT_EQ(settings.audio_tracks, (std::vector<uint64_t>{0, 3}));
    EXPECT_EQ(settings.encoder, "x264");
    EXPECT_EQ(settings.x264, request.x264);
    EXPECT_EQ(settings.fps_num, 60000u);
    EXPECT_EQ(settings.fps_den, 1001u);
    EXPECT_EQ(settings.width, 1920u);
    EXPECT_EQ(settings.height, 1080u);
    EXPECT_EQ(settings.kbps, 8000u);
    EXPECT_EQ(settings.keyint_seconds, 4u);
    EXPECT_FALSE(settings.audio_on);
    EXPECT_TRUE(settings.rungs.empty());
    EXPECT_FALSE(settings.low_latency);
    EXPECT_FALSE(settings.shed);
}

}  // namespace
}  // namespace tandra::output
