#include "render/card/yuv/captured/captured_picture.h"

#include "media/pictures/colour_params.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace tandra::render {
namespace {

std::shared_ptr<const tandra::PlanesPicture> decoded(int format, int width, int height,
                                                     tandra::PlanesLayout layout, bool half_w,
                                                     bool half_h) {
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_JPEG;
    frame->chroma_location = AVCHROMA_LOC_LEFT;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    return std::make_shared<const tandra::PlanesPicture>(std::move(frame), layout, half_w, half_h);
}

TEST(CapturedPicture, PlanesAndColourAreReadFromTheFrame) {
    auto nv12 = decoded(AV_PIX_FMT_NV12, 7, 5, tandra::PlanesLayout::Nv12, false, false);
    auto captured = captured_yuv_of(nv12);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->key, yuv_shape_key(YuvLayout::nv12, 7, 5, 1, 1));
    // Full-range BT.709, chroma sited left.
    EXPECT_EQ(captured->colour.params, tandra::yuv_color_params(nv12->frame()));
    EXPECT_EQ(captured->colour.params[0], 0.0f);
    EXPECT_FLOAT_EQ(captured->colour.params[4], 1.5748f);
    EXPECT_TRUE(captured->colour.cosited_left);
    ASSERT_EQ(captured->planes.size(), 2u);
    // The chroma plane's rows: 5 rounded up by the shift is 3.
    EXPECT_EQ(captured->planes[1].size, uint64_t(nv12->frame().linesize[1]) * 3);
    EXPECT_TRUE(yuv_planes_fit(yuv_plane_shapes(captured->key), captured->planes));
    // The record keeps the picture alive.
    std::weak_ptr<const tandra::PlanesPicture> weak = nv12;
    nv12.reset();
    EXPECT_FALSE(weak.expired());
    captured.reset();
    EXPECT_TRUE(weak.expired());

    auto planar = captured_yuv_of(
        decoded(AV_PIX_FMT_YUVA420P, 8, 4, tandra::PlanesLayout::PlanarAlpha, true, true));
    EXPECT_EQ(planar->key, yuv_shape_key(YuvLayout::planar_alpha, 8, 4, 1, 1));
    EXPECT_EQ(planar->planes.size(), 4u);
    EXPECT_TRUE(yuv_planes_fit(yuv_plane_shapes(planar->key), planar->planes));
    auto packed = captured_yuv_of(
        decoded(AV_PIX_FMT_YUYV422, 8, 2, tandra::PlanesLayout::Yuyv422, true, false));
    EXPECT_EQ(packed->key, yuv_shape_key(YuvLayout::yuy2, 8, 2, 0, 0));
    EXPECT_EQ(packed->planes.size(), 1u);
    EXPECT_TRUE(yuv_planes_fit(yuv_plane_shapes(packed->key), packed->planes));
}

TEST(CapturedPicture, RowsStoredBottomUpAreNeverRead) {
    FramePtr frame = new_frame();
    frame->format = AV_PIX_FMT_YUV444P;
    frame->width = 4;
    frame->height = 1;
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int i = 0; i < 3; ++i) {
        frame->linesize[i] = -frame->linesize[i];
    }
    auto captured = captured_yuv_of(std::make_shared<const tandra::PlanesPicture>(
        std::move(frame), tandra::PlanesLayout::Planar, false, false));
    EXPECT_EQ(captured->planes[0].size, 0u);
    EXPECT_FALSE(yuv_planes_fit(yuv_plane_shapes(captured->key), captured->planes));
    EXPECT_FALSE(captured_yuv_of(nullptr));
}

}  // namespace
}  // namespace tandra::render
