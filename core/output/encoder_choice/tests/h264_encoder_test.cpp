#include "output/encoder_choice/h264_encoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
}

#include <cstdlib>

#include "fake_cards.h"
#include "output/encoder_choice/card_binding.h"

namespace tandra::output {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

TEST(H264EncoderOptions, EachEncoderHasItsOwnDictionary) {
    struct Case {
        const char* encoder;
        bool low_latency;
        EncoderOptions expected;
    };
    const Case cases[] = {
        {"h264_nvenc",
         false,
         {{"profile", "main"}, {"preset", "p5"}, {"tune", "hq"}, {"rc", "cbr"},
          {"forced-idr", "1"}}},
        {"h264_nvenc",
         true,
         {{"profile", "main"}, {"preset", "p5"}, {"tune", "ll"}, {"rc", "cbr"},
          {"forced-idr", "1"}, {"no-scenecut", "1"}}},
        {"h264_amf",
         false,
         {{"profile", "main"}, {"rc", "cbr"}, {"forced_idr", "1"}, {"quality", "quality"}}},
        {"h264_amf",
         true,
         {{"profile", "main"}, {"rc", "cbr"}, {"forced_idr", "1"}, {"quality", "quality"}}},
        {"h264_qsv", false, {{"profile", "main"}, {"preset", "medium"}, {"forced_idr", "1"}}},
        {"h264_qsv", true, {{"profile", "main"}, {"preset", "medium"}, {"forced_idr", "1"}}},
        {"h264_videotoolbox", false, {{"profile", "main"}, {"realtime", "1"}}},
        {"h264_vaapi", true, {{"profile", "main"}}},
        {"H264_NVENC", true, {{"profile", "main"}}},
        {"", false, {{"profile", "main"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoder) + (c.low_latency ? " low latency" : ""));
        EXPECT_EQ(h264_encoder_options(c.encoder, c.low_latency), c.expected);
    }
}

TEST(H264Encoder, TheGopIsTheKeyframeIntervalInFrames) {
    struct Case {
        uint32_t num, den, keyint, gop;
    };
    const Case cases[] = {
        {30, 1, 2, 60},    {30000, 1001, 2, 59}, {30, 1, 0, 30}, {30, 0, 2, 60},
        {1, 30, 1, 1},     {0, 1, 2, 1},         {60, 1, 10, 600},
        {4294967295u, 1, 4294967295u, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den) + " keyint " +
                     std::to_string(c.keyint));
        H264Shape shape;
        shape.fps_num = c.num;
        shape.fps_den = c.den;
        shape.keyint_seconds = c.keyint;
        EXPECT_EQ(gop_frames(shape), c.gop);
    }
}

// FFmpeg's own libx264 encoder stands in for a card's: it opens on any machine, so the context
// this sets up is checked as the encoder took it.
TEST(OpenFfmpegH264Encoder, SetsSizeRateGopBitrateAndColour) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(codec, nullptr) << "Debian's libavcodec has libx264";
    struct Case {
        uint32_t kbps;
        int64_t bit_rate;
    };
    for (const Case c : {Case{0, 100'000}, Case{100, 100'000}, Case{101, 101'000},
                         Case{4000, 4'000'000}}) {
        SCOPED_TRACE(c.kbps);
        const H264Shape shape{320, 240, 30000, 1001, c.kbps, 2, false};
        Result<CodecContextPtr> opened =
            open_ffmpeg_h264_encoder(*codec, "libx264", std::nullopt, shape);
        ASSERT_TRUE(opened) << opened.error().message;
        const AVCodecContext& context = **opened;
        EXPECT_EQ(context.width, 320);
        EXPECT_EQ(context.height, 240);
        EXPECT_EQ(context.pix_fmt, AV_PIX_FMT_NV12);
        EXPECT_EQ(context.time_base.num, 1001);
        EXPECT_EQ(context.time_base.den, 30000);
        EXPECT_EQ(context.framerate.num, 30000);
        EXPECT_EQ(context.framerate.den, 1001);
        EXPECT_EQ(context.gop_size, 59);
        EXPECT_EQ(context.keyint_min, 59);
        EXPECT_EQ(context.max_b_frames, 0);
        EXPECT_EQ(context.bit_rate, c.bit_rate);
        EXPECT_EQ(context.rc_max_rate, c.bit_rate);
        EXPECT_EQ(context.rc_buffer_size, c.bit_rate * 2);
        EXPECT_EQ(context.color_primaries, AVCOL_PRI_BT709);
        EXPECT_EQ(context.color_trc, AVCOL_TRC_BT709);
        EXPECT_EQ(context.colorspace, AVCOL_SPC_BT709);
        EXPECT_EQ(context.color_range, AVCOL_RANGE_MPEG);
        EXPECT_NE(context.flags & AV_CODEC_FLAG_GLOBAL_HEADER, 0);
        EXPECT_GT(context.extradata_size, 0) << "the parameter sets are in the extra data";
    }
}

TEST(OpenFfmpegH264Encoder, AFailedOpenGivesFfmpegsText) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(codec, nullptr);
    // FFmpeg's own H.263 encoder takes neither NV12 nor this size.
    const AVCodec* h263 = avcodec_find_encoder_by_name("h263");
    ASSERT_NE(h263, nullptr);
    Result<CodecContextPtr> refused =
        open_ffmpeg_h264_encoder(*h263, "h263", std::nullopt, H264Shape{320, 240, 30, 1});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Invalid argument");
    const AVCodec* decoder = avcodec_find_decoder_by_name("h264");
    ASSERT_NE(decoder, nullptr);
    Result<CodecContextPtr> not_encoder =
        open_ffmpeg_h264_encoder(*decoder, "h264", std::nullopt, H264Shape{320, 240, 30, 1});
    ASSERT_FALSE(not_encoder);
    EXPECT_EQ(not_encoder.error().message, "Encoder not found");
}

TEST(OpenFfmpegH264Encoder, RefusesSizesNoEncoderTakesBeforeOpeningAny) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(codec, nullptr);
    const H264Shape refused[] = {
        {0, 720, 30, 1},    {1280, 0, 30, 1},          {1280, 720, 0, 1},
        {4294967294u, 720, 30, 1}, {1280, 720, 30, 2147483648u},
    };
    for (const H264Shape& shape : refused) {
        Result<CodecContextPtr> opened =
            open_ffmpeg_h264_encoder(*codec, "libx264", std::nullopt, shape);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message.rfind("no encoder opens at ", 0), 0u)
            << opened.error().message;
    }
    Result<CodecContextPtr> zero_den =
        open_ffmpeg_h264_encoder(*codec, "libx264", std::nullopt, H264Shape{320, 240, 30, 0});
    ASSERT_TRUE(zero_den) << zero_den.error().message;
    EXPECT_EQ((*zero_den)->time_base.num, 1);
    EXPECT_EQ((*zero_den)->time_base.den, 30);
    EXPECT_EQ((*zero_den)->gop_size, 60);
}

TEST(OpenH264Encoder, UnknownEncodersAreNotInThisFfmpeg) {
    for (const char* name : {"h264_amf", "h264_nothing", "h264_videotoolbox"}) {
        Result<H264Encoder> opened =
            open_h264_encoder(name, std::nullopt, H264Shape{320, 240, 30, 1}, X264Options{});
        ASSERT_FALSE(opened) << name;
        EXPECT_EQ(opened.error().message, "not in this FFmpeg") << name;
    }
}

TEST(OpenH264Encoder, BothSoftwareNamesStartTheX264Program) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    for (const char* name : {"x264", "libx264"}) {
        Result<H264Encoder> opened =
            open_h264_encoder(name, std::nullopt, H264Shape{320, 240, 30, 1, 1000, 2, false},
                              X264Options{});
        ASSERT_TRUE(opened) << name << ": " << opened.error().message;
        X264Encoder* x264 = std::get_if<X264Encoder>(&*opened);
        ASSERT_NE(x264, nullptr) << name;
        EXPECT_EQ(x264->config.gop_frames, 60u);
        EXPECT_EQ(x264->config.width, 320u);
        EXPECT_EQ(x264->config.kbps, 1000u);
        EXPECT_TRUE(x264_process_id(*x264).has_value());
        EXPECT_TRUE(finish_x264(*x264));
    }
    // Its own failure text comes back as it is.
    Result<H264Encoder> odd =
        open_h264_encoder("x264", std::nullopt, H264Shape{321, 240, 30, 1}, X264Options{});
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "x264 needs an even size, not 321x240");
    ::unsetenv("TANDRA_X264");
}

class Binding : public ::testing::Test {
  protected:
    void SetUp() override {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        ASSERT_NE(codec, nullptr);
        context_.reset(avcodec_alloc_context3(codec));
    }
    void TearDown() override { av_dict_free(&options_); }

    std::string option(const char* key) const {
        const AVDictionaryEntry* entry = av_dict_get(options_, key, nullptr, 0);
        return entry != nullptr ? entry->value : "(unset)";
    }

    CodecContextPtr context_;
    AVDictionary* options_ = nullptr;
};

EncodeCard nvidia_card() {
    EncodeCard card;
    card.name = "NVIDIA GeForce RTX 3090";
    card.pci = "01:00.0";
    card.vendor = 0x10DE;
    card.encoder = "h264_nvenc";
    return card;
}

TEST_F(Binding, NvidiasEncoderIsGivenTheCudaDeviceAndNoDevice) {
    EncodeCard card = nvidia_card();
    card.cuda_device = 2;
    ASSERT_TRUE(bind_encoder_card(*context_, "h264_nvenc", card, options_));
    EXPECT_EQ(option("gpu"), "2");
    EXPECT_EQ(context_->hw_device_ctx, nullptr);
    card.cuda_device = -1;
    ASSERT_TRUE(bind_encoder_card(*context_, "h264_nvenc", card, options_));
    EXPECT_EQ(option("gpu"), "-1");
}

TEST_F(Binding, NvidiasEncoderWithoutCudaSaysWhy) {
    EncodeCard card = nvidia_card();
    Result<void> bare = bind_encoder_card(*context_, "h264_nvenc", card, options_);
    ASSERT_FALSE(bare);
    EXPECT_EQ(bare.error().message, "no CUDA device number for the card");
    card.cuda_reason = "NVIDIA's driver lists no CUDA device for it (0 listed)";
    Result<void> reasoned = bind_encoder_card(*context_, "h264_nvenc", card, options_);
    ASSERT_FALSE(reasoned);
    EXPECT_EQ(reasoned.error().message, *card.cuda_reason);
    EXPECT_EQ(option("gpu"), "(unset)");
    EXPECT_EQ(context_->hw_device_ctx, nullptr);
}

TEST_F(Binding, VaapiNeedsTheCardsRenderNode) {
    EncodeCard card;
    card.name = "AMD Radeon RX 6800";
    card.encoder = "h264_vaapi";
    Result<void> none = bind_encoder_card(*context_, "h264_vaapi", card, options_);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "no render node for the card");
    Result<void> qsv = bind_encoder_card(*context_, "h264_qsv", card, options_);
    ASSERT_FALSE(qsv);
    EXPECT_EQ(qsv.error().message, "no render node for the card");
    // A node that isn't there: the device can't be made, and the context stays unbound. (A real
    // node needs a real card.)
    card.render_node = "/dev/dri/by-path/pci-0000:7f:1f.7-render";
    Result<void> missing = bind_encoder_card(*context_, "h264_vaapi", card, options_);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message.rfind(
                  "no VA-API device on /dev/dri/by-path/pci-0000:7f:1f.7-render (", 0),
              0u)
        << missing.error().message;
    EXPECT_EQ(context_->hw_device_ctx, nullptr);
}

TEST_F(Binding, OtherEncodersAndNoCardAreLeftUnbound) {
    for (const char* name : {"h264_amf", "x264", "libx264", "h264_videotoolbox"}) {
        EXPECT_TRUE(bind_encoder_card(*context_, name, nvidia_card(), options_)) << name;
    }
    EXPECT_TRUE(bind_encoder_card(*context_, "h264_nvenc", std::nullopt, options_));
    EXPECT_TRUE(bind_encoder_card(*context_, "h264_qsv", std::nullopt, options_));
    EXPECT_EQ(options_, nullptr);
    EXPECT_EQ(context_->hw_device_ctx, nullptr);
}

TEST(OpenH264Encoder, NvidiasEncoderWithoutACardTakesTheOneTheListingOffers) {
    if (avcodec_find_encoder_by_name("h264_nvenc") == nullptr) {
        GTEST_FAIL() << "Debian's libavcodec has h264_nvenc";
    }
    testing::FakeCards machine({testing::rtx}, testing::no_cuda());
    CaptureStderr();
    Result<H264Encoder> opened =
        open_h264_encoder("h264_nvenc", std::nullopt, H264Shape{320, 240, 30, 1}, X264Options{});
    const std::string log = GetCapturedStderr();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "libcuda.so.1 isn't installed");
    EXPECT_EQ(log,
              "[tandra-record] h264_nvenc on NVIDIA GeForce RTX 3090 (PCI 01:00.0, no NVENC "
              "without CUDA, as libcuda.so.1 isn't installed)\n");
}

}  // namespace
}  // namespace tandra::output
