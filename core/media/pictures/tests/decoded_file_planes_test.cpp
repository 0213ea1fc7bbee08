#include <gtest/gtest.h>

#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "media/pictures/frame_to_planes.h"
#include "media/pictures/frame_to_rgba.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

// The first picture of a file that FFmpeg wrote and decodes again.
FramePtr first_picture(const std::filesystem::path& path) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        return nullptr;
    }
    FramePtr frame = new_frame();
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec =
        stream < 0 ? nullptr : avcodec_find_decoder(input->streams[stream]->codecpar->codec_id);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool got = false;
    if (decoder && avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        while (!got && av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) {
                got = avcodec_receive_frame(decoder, frame.get()) >= 0;
            }
            av_packet_unref(packet);
        }
        if (!got && avcodec_send_packet(decoder, nullptr) >= 0) {
            got = avcodec_receive_frame(decoder, frame.get()) >= 0;
        }
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return got ? std::move(frame) : nullptr;
}

// The frame converted by FFmpeg's scaler into another YUV format of the same size.
FramePtr converted(const AVFrame& source, AVPixelFormat format) {
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = source.width;
    frame->height = source.height;
    if (av_frame_get_buffer(frame.get(), 32) < 0 || av_frame_copy_props(frame.get(), &source) < 0) {
        return nullptr;
    }
    SwsContext* scaler =
        sws_getContext(source.width, source.height, static_cast<AVPixelFormat>(source.format),
                       source.width, source.height, format, SWS_POINT, nullptr, nullptr, nullptr);
    const bool scaled = scaler && sws_scale_frame(scaler, frame.get(), &source) >= 0;
    sws_freeContext(scaler);
    return scaled ? std::move(frame) : nullptr;
}

class DecodedFilePlanes : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto path = folder_.path() / "red.mkv";
        // Limited-range BT.601 red.
        write_test_media(
            path,
            {.width = 64, .height = 48, .frames = 2, .sound = false, .colours = {{81, 90, 240}}});
        decoded_ = first_picture(path);
        ASSERT_TRUE(decoded_) << "FFmpeg decodes the file it wrote";
        ASSERT_EQ(decoded_->format, AV_PIX_FMT_YUV420P);
    }

    TestFolder folder_;
    FramePtr decoded_;
};

TEST_F(DecodedFilePlanes, TheDecodersPictureIsPassedOnWithoutACopy) {
    const PlanesPictureRef picture = frame_to_planes(*decoded_);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->layout(), PlanesLayout::Planar);
    EXPECT_TRUE(picture->chroma_half_width());
    EXPECT_TRUE(picture->chroma_half_height());
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_EQ(picture->frame().data[plane], decoded_->data[plane]) << plane;
    }
    const RgbaBytes rgba = frame_to_rgba(*picture, 64, 48);
    ASSERT_EQ(rgba->size(), 64u * 48 * 4);
    const size_t middle = (24 * 64 + 32) * 4;
    EXPECT_GE((*rgba)[middle], 240);
    EXPECT_LE((*rgba)[middle + 1], 15);
    EXPECT_LE((*rgba)[middle + 2], 15);
    EXPECT_EQ(frame_to_rgba(*picture, 64, 48), rgba);
}

TEST_F(DecodedFilePlanes, TenAndSixteenBitCopiesReduceToTheSamePicture) {
    for (const AVPixelFormat deep : {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV420P16LE}) {
        const FramePtr wide = converted(*decoded_, deep);
        ASSERT_TRUE(wide) << deep;
        const PlanesPictureRef picture = frame_to_planes(*wide);
        ASSERT_TRUE(picture) << deep;
        const AVFrame& reduced = picture->frame();
        ASSERT_EQ(reduced.format, AV_PIX_FMT_YUV420P);
        for (int plane = 0; plane < 3; ++plane) {
            const int width = plane == 0 ? 64 : 32;
            const int height = plane == 0 ? 48 : 24;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int was = decoded_->data[plane][y * decoded_->linesize[plane] + x];
                    const int now = reduced.data[plane][y * reduced.linesize[plane] + x];
                    ASSERT_LE(std::abs(now - was), 1) << deep << " plane " << plane;
                }
            }
        }
    }
}

TEST_F(DecodedFilePlanes, P010FromTheScalerBecomesNv12OfTheSamePicture) {
    const FramePtr p010 = converted(*decoded_, AV_PIX_FMT_P010LE);
    ASSERT_TRUE(p010);
    const PlanesPictureRef picture = frame_to_planes(*p010);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame().format, AV_PIX_FMT_NV12);
    EXPECT_EQ(picture->layout(), PlanesLayout::Nv12);
    const AVFrame& nv12 = picture->frame();
    EXPECT_NEAR(nv12.data[0][24 * nv12.linesize[0] + 32],
                decoded_->data[0][24 * decoded_->linesize[0] + 32], 1);
    EXPECT_NEAR(nv12.data[1][12 * nv12.linesize[1] + 32],
                decoded_->data[1][12 * decoded_->linesize[1] + 16], 1);  // U
    EXPECT_NEAR(nv12.data[1][12 * nv12.linesize[1] + 33],
                decoded_->data[2][12 * decoded_->linesize[2] + 16], 1);  // V
    const RgbaBytes rgba = planes_rgba(*picture);
    EXPECT_GE((*rgba)[(24 * 64 + 32) * 4], 240);
}

}  // namespace
}  // namespace tandra
