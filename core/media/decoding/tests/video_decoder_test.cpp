#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/decoding/decode_rules.h"
#include "media/decoding/video_decoder.h"
#include "media/open/media_input.h"
#include "media/pictures/planes_view.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

TEST(DecodeRules, TheFirstRuleThatAppliesGivesTheReason) {
    struct Case {
        DecodeFacts facts;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {{.cpu_requested = true, .cover_picture = true, .enabled = false}, "software decoding was asked for"},
        {{.cover_picture = true}, "a cover picture"},
        {{.enabled = false, .forced_off = true},
         "Settings \u203A Advanced \u203A Decode videos on the graphics card is off"},
        {{.forced_off = true}, "TANDRA_HW_DECODE=0"},
        {{.alpha = true, .codec = "VP9"}, "transparent video (graphics cards don't decode its alpha)"},
        {{.intra_only = true, .codec = "PRORES"},
         "PRORES pictures stand alone and decode on the CPU's threads"},
        {{.codec = "H264"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cpu_reason_before_card(c.facts), c.reason);
    }
}

TEST(DecodeRules, Switches) {
    EXPECT_TRUE(hw_decode_forced_off_by("0"));
    EXPECT_TRUE(hw_decode_forced_off_by(" 0 "));
    EXPECT_FALSE(hw_decode_forced_off_by("00"));
    EXPECT_FALSE(hw_decode_forced_off_by("false"));
    EXPECT_FALSE(hw_decode_forced_off_by(""));
    EXPECT_FALSE(hw_decode_forced_off_by(std::nullopt));
    EXPECT_EQ(test_switch_value("+12"), 12u);
    EXPECT_EQ(test_switch_value("-1"), std::nullopt);
    EXPECT_EQ(test_switch_value(" 3"), std::nullopt);
    EXPECT_EQ(test_switch_value("18446744073709551616"), std::nullopt);
    EXPECT_EQ(test_switch_value(""), std::nullopt);
}

TEST(DecodeRules, ProcessorThreads) {
    const DecoderThreads cover = cpu_decoder_threads(true, false, 3840 * 2160, 32);
    EXPECT_EQ(cover.type, FF_THREAD_SLICE);
    EXPECT_EQ(cover.count, 16);
    EXPECT_EQ(cpu_decoder_threads(false, true, 2560 * 1440, 32).count, 8);
    const DecoderThreads usual = cpu_decoder_threads(false, false, 3840 * 2160, 32);
    EXPECT_EQ(usual.type, FF_THREAD_FRAME | FF_THREAD_SLICE);
    EXPECT_EQ(usual.count, 8);
    EXPECT_EQ(cpu_decoder_threads(false, false, 100, 2).count, 2);
}

TEST(DecodeRules, FormatCallbackPrefersTheCardsFormatWhenOffered) {
    HwDecodeChoice choice;
    choice.hw_format = AV_PIX_FMT_VAAPI;
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    context->opaque = &choice;
    const AVPixelFormat with_card[] = {AV_PIX_FMT_VAAPI, AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
    const AVPixelFormat without[] = {AV_PIX_FMT_CUDA, AV_PIX_FMT_NV12, AV_PIX_FMT_NONE};
    const AVPixelFormat none[] = {AV_PIX_FMT_NONE};
    EXPECT_EQ(choose_decoder_format(context, with_card), AV_PIX_FMT_VAAPI);
    EXPECT_TRUE(choice.offered);
    EXPECT_EQ(choose_decoder_format(context, without), AV_PIX_FMT_NV12);
    EXPECT_EQ(choose_decoder_format(context, none), AV_PIX_FMT_NONE);
    context->opaque = nullptr;
    EXPECT_EQ(choose_decoder_format(context, with_card), AV_PIX_FMT_YUV420P);
    avcodec_free_context(&context);
}

class VideoDecoding : public ::testing::Test {
  protected:
    void SetUp() override {
        write_test_media(folder_.path() / "clip.mkv");
        auto media = open_media_input((folder_.path() / "clip.mkv").string());
        ASSERT_TRUE(media) << media.error().message;
        media_ = std::move(*media);
    }
    const AVFormatContext& input() const { return media_->input(); }

    TestFolder folder_;
    std::unique_ptr<OpenedMedia> media_;
};

TEST_F(VideoDecoding, TheProcessorDecodesEveryPicture) {
    auto opened = open_video_decoder(input(), 0, {.cpu_requested = true});
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->cpu_reason, "software decoding was asked for");
    EXPECT_FALSE(opened->decoder.hw);
    AVCodecContext* decoder = opened->decoder.decoder.get();
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            EXPECT_TRUE(planes_view(*frame));
            ++pictures;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(&media_->input(), packet) >= 0) {
        if (packet->stream_index == 0) {
            ASSERT_GE(avcodec_send_packet(decoder, packet), 0);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    EXPECT_EQ(pictures, 5);
    av_frame_free(&frame);
    av_packet_free(&packet);
}

TEST_F(VideoDecoding, WithoutARenderNodeTheProcessorDecodesAndSaysWhy) {
    TestFolder no_nodes;
    auto opened = open_video_decoder(input(), 0, {.render_nodes = no_nodes.path()});
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->cpu_reason, "this computer has no graphics card decoder Studio can use");
}

TEST_F(VideoDecoding, ARenderNodeThatWillNotOpenStaysFailedWithItsText) {
    TestFolder nodes;
    std::ofstream(nodes.path() / "renderD128") << "not a device";
    const DecoderWish wish{.render_nodes = nodes.path()};
    auto first = open_video_decoder(input(), 0, wish);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(first->cpu_reason);
    const std::string device = "VA-API (" + (nodes.path() / "renderD128").string() + ")";
    const bool cannot_decode = *first->cpu_reason == "this FFmpeg can't decode MPEG4 on " + device;
    const bool would_not_open = first->cpu_reason->starts_with(
        "the graphics card's decoder: " + device + " wouldn't open (");
    EXPECT_TRUE(cannot_decode || would_not_open) << *first->cpu_reason;
    auto second = open_video_decoder(input(), 0, wish);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->cpu_reason, first->cpu_reason);
}

TEST_F(VideoDecoding, TheDrawingCardDecodesOnItsOwnRenderNode) {
    // Two cards: the first render node is the other card's; the drawing card's node is second.
    TestFolder nodes;
    TestFolder tree;
    std::ofstream(nodes.path() / "renderD128") << "not a device";
    std::ofstream(nodes.path() / "renderD129") << "not a device";
    const auto link_node = [&](const std::string& device, const std::string& node) {
        const std::filesystem::path at = tree.path() / "sys/devices/pci0000:00" / device;
        std::filesystem::create_directories(at / "drm" / node);
        std::filesystem::create_directory_symlink(at, at / "drm" / node / "device");
        std::filesystem::create_directories(tree.path() / "sys/class/drm");
        std::filesystem::create_directory_symlink(at / "drm" / node,
                                                  tree.path() / "sys/class/drm" / node);
    };
    link_node("0000:00:02.0", "renderD128");
    link_node("0000:01:00.0", "renderD129");

    const gpu::AdapterId drawing{"RTX 4090", 0x10de, 0x2684, "01:00.0", std::nullopt};
    auto opened = open_video_decoder(
        input(), 0, {.render_nodes = nodes.path(), .card = drawing, .device_tree = tree.path()});
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(opened->cpu_reason);
    const std::string device = "VA-API (" + (nodes.path() / "renderD129").string() + ")";
    // This machine has no card that opens: the reason names the drawing card's node alone.
    EXPECT_TRUE(*opened->cpu_reason == "this FFmpeg can't decode MPEG4 on " + device ||
                opened->cpu_reason->starts_with("the graphics card's decoder: " + device +
                                                " wouldn't open ("))
        << *opened->cpu_reason;

    const gpu::AdapterId elsewhere{"Arc A770", 0x8086, 0x56a0, "03:00.0", std::nullopt};
    auto without = open_video_decoder(
        input(), 0, {.render_nodes = nodes.path(), .card = elsewhere, .device_tree = tree.path()});
    ASSERT_TRUE(without) << without.error();
    EXPECT_EQ(without->cpu_reason, "this system lists no render node for Arc A770 (PCI 03:00.0)");
}

TEST_F(VideoDecoding, StreamFacts) {
    EXPECT_FALSE(stream_has_alpha(input(), 0));
    EXPECT_FALSE(stream_has_alpha(input(), 7));
    EXPECT_EQ(codec_name(AV_CODEC_ID_PRORES), "PRORES");
    EXPECT_EQ(codec_name(AV_CODEC_ID_H264), "H264");
    EXPECT_FALSE(open_video_decoder(input(), 9));
}

}  // namespace
}  // namespace tandra
