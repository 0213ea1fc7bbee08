#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_to_rgba.h"
#include "media/pictures/planes_picture.h"
#include "media/pictures/planes_view.h"
#include "media/pictures/scaler.h"
#include "test_frames.h"

namespace tandra {
namespace {

TEST(RgbaScaler, MethodAndThreadsFollowTheSizes) {
    EXPECT_EQ(scaling_method(1920, 1080, 1920, 1080), scale_bilinear);
    EXPECT_EQ(scaling_method(1920, 1080, 1280, 720), scale_area);
    EXPECT_EQ(scaler_threads(1080, 1080, 8), 8);
    EXPECT_EQ(scaler_threads(1080, 1080, 100), 67);
    EXPECT_EQ(scaler_threads(10, 10, 8), 1);
    EXPECT_EQ(scaler_threads(1080, 100, 8), 6);
    EXPECT_GE(scaler_thread_limit(), 1);
    EXPECT_LE(scaler_thread_limit(), 8);
}

TEST(RgbaScaler, FitsOnlyItsOwnFormatAndSize) {
    const FramePtr yuyv = test_frame(AV_PIX_FMT_YUYV422, 64, 32);
    const FramePtr nv12 = test_frame(AV_PIX_FMT_NV12, 64, 32);
    const FramePtr larger = test_frame(AV_PIX_FMT_YUYV422, 128, 32);
    auto scaler = make_rgba_scaler(*yuyv, 64, 32);
    ASSERT_TRUE(scaler) << scaler.error();
    EXPECT_TRUE(scaler->fits(*yuyv));
    EXPECT_FALSE(scaler->fits(*nv12));
    EXPECT_FALSE(scaler->fits(*larger));
}

TEST(RgbaScaler, AZeroOutputSizeGivesOnePixel) {
    const FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 16, 16);
    auto scaler = make_rgba_scaler(*frame, 0, 0);
    ASSERT_TRUE(scaler) << scaler.error();
    EXPECT_EQ(scaler->width(), 1u);
    EXPECT_EQ(scaler->height(), 1u);
    FramePtr output;
    ASSERT_TRUE(run_rgba_scaler(*scaler, *frame, output));
    EXPECT_EQ(output->width, 1);
    EXPECT_EQ(output->format, AV_PIX_FMT_RGBA);
}

TEST(RgbaScaler, TheOutputPictureIsReusedWhileItFits) {
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 32, 16);
    auto scaler = make_rgba_scaler(*frame, 16, 8);
    ASSERT_TRUE(scaler);
    FramePtr output = test_frame(AV_PIX_FMT_RGBA, 32, 32);  // wrong size: replaced
    ASSERT_TRUE(run_rgba_scaler(*scaler, *frame, output));
    EXPECT_EQ(output->width, 16);
    const AVFrame* kept = output.get();
    ASSERT_TRUE(run_rgba_scaler(*scaler, *frame, output));
    EXPECT_EQ(output.get(), kept);
}

TEST(RgbaScaler, AnOptionFfmpegRefusesFailsWithItsNameAndFfmpegsText) {
    FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 16, 16);
    frame->format = AV_PIX_FMT_NONE;
    const auto scaler = make_rgba_scaler(*frame, 16, 16);
    ASSERT_FALSE(scaler);
    EXPECT_TRUE(scaler.error().starts_with("src_format: ")) << scaler.error();
}

TEST(PlanesRgba, RowsAreExactlyFourBytesAPixelApart) {
    // 30 pixels make RGBA rows of 120 bytes, padded by the 32-byte alignment to 128.
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 30, 4, 0);
    for (int y = 0; y < 4; ++y) {
        std::fill_n(frame->data[0] + y * frame->linesize[0], 30, uint8_t(y < 2 ? 16 : 235));
    }
    for (int y = 0; y < 2; ++y) {
        std::fill_n(frame->data[1] + y * frame->linesize[1], 30, uint8_t{128});
    }
    const RgbaBytes bytes = planes_rgba(*planes_view(*frame));
    ASSERT_EQ(bytes->size(), 30u * 4 * 4);
    EXPECT_LE((*bytes)[120 * 1 + 29 * 4], 2);      // last pixel of row 1: black
    EXPECT_GE((*bytes)[120 * 2], 253);             // first pixel of row 2: white
    EXPECT_EQ((*bytes)[120 * 4 - 1], 255);         // opaque to the very end
}

TEST(PlanesRgba, APictureTheScalerCannotReadIsTransparentBlack) {
    FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 8, 4, 0x55);
    FramePtr unreadable = new_frame();
    ASSERT_EQ(av_frame_ref(unreadable.get(), frame.get()), 0);
    const PlanesPicture picture(std::move(unreadable), PlanesLayout::Planar, true, true);
    const_cast<AVFrame&>(picture.frame()).format = AV_PIX_FMT_NONE;
    EXPECT_EQ(*planes_rgba(picture), std::vector<uint8_t>(8 * 4 * 4, 0));
}

}  // namespace
}  // namespace tandra
