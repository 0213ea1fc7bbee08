#include "output/sound_intake/sound_encoders.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace tandra::output {
namespace {

TEST(SoundEncoders, AacIsPlanarStereoWithItsParameterSetsAside) {
    auto aac = open_aac_codec();
    ASSERT_TRUE(aac) << aac.error().message;
    EXPECT_FALSE(aac->packed);
    EXPECT_EQ(aac->context->sample_rate, 48000);
    EXPECT_EQ(aac->context->ch_layout.nb_channels, 2);
    EXPECT_EQ(aac->context->bit_rate, 192000);
    EXPECT_GT(aac->context->extradata_size, 0);
    EXPECT_EQ(aac->frame->format, AV_SAMPLE_FMT_FLTP);
    EXPECT_EQ(aac->frame->nb_samples, 1024);
}

struct OpusRate {
    uint32_t kbps;
    int64_t bit_rate;
};

class OpusEncoderRate : public testing::TestWithParam<OpusRate> {};

TEST_P(OpusEncoderRate, NeverBelowSixKilobits) {
    auto opus = open_opus_codec(GetParam().kbps);
    ASSERT_TRUE(opus) << opus.error().message;
    EXPECT_TRUE(opus->packed);
    EXPECT_EQ(opus->context->bit_rate, GetParam().bit_rate);
    EXPECT_EQ(opus->frame->format, AV_SAMPLE_FMT_FLT);
    EXPECT_EQ(opus->frame->nb_samples, 960);  // 20 ms frames
}

INSTANTIATE_TEST_SUITE_P(Rates, OpusEncoderRate,
                         testing::Values(OpusRate{0, 6000}, OpusRate{6, 6000}, OpusRate{7, 7000},
                                         OpusRate{128, 128000}));

}  // namespace
}  // namespace tandra::output
