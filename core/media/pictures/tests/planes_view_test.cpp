#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_to_planes.h"
#include "media/pictures/nv12_to_yuv420p.h"
#include "media/pictures/planes_view.h"
#include "test_frames.h"

namespace tandra {
namespace {

TEST(PlanesView, LayoutsAndChromaHalvingFollowThePixelFormat) {
    struct Case {
        AVPixelFormat format;
        PlanesLayout layout;
        bool half_width;
        bool half_height;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, PlanesLayout::Planar, true, true},
        {AV_PIX_FMT_YUVJ422P, PlanesLayout::Planar, true, false},
        {AV_PIX_FMT_YUV444P, PlanesLayout::Planar, false, false},
        {AV_PIX_FMT_YUVA420P, PlanesLayout::PlanarAlpha, true, true},
        {AV_PIX_FMT_NV12, PlanesLayout::Nv12, true, true},
        {AV_PIX_FMT_YUYV422, PlanesLayout::Yuyv422, true, false},
        {AV_PIX_FMT_UYVY422, PlanesLayout::Uyvy422, true, false},
        {AV_PIX_FMT_P010LE, PlanesLayout::Nv12, true, true},
    };
    for (const Case& c : cases) {
        const FramePtr frame = test_frame(c.format, 64, 32);
        const PlanesPictureRef picture = planes_view(*frame);
        ASSERT_TRUE(picture) << c.format;
        EXPECT_EQ(picture->layout(), c.layout) << c.format;
        if (c.layout == PlanesLayout::Planar || c.layout == PlanesLayout::PlanarAlpha) {
            EXPECT_EQ(picture->chroma_half_width(), c.half_width) << c.format;
            EXPECT_EQ(picture->chroma_half_height(), c.half_height) << c.format;
        }
    }
}

TEST(PlanesView, RefusesFormatsSizesAndOddSidesThatFitNoLayout) {
    struct Case {
        AVPixelFormat format;
        int width;
        int height;
    };
    const Case cases[] = {
        {AV_PIX_FMT_RGB24, 64, 32},    // no layout
        {AV_PIX_FMT_NV12, 63, 32},     // odd width, halved
        {AV_PIX_FMT_NV12, 64, 31},     // odd height, halved
        {AV_PIX_FMT_YUYV422, 63, 32},  // odd width of a packed layout
        {AV_PIX_FMT_YUV422P, 64, 31},  // fine: 4:2:2 does not halve the height
    };
    for (const Case& c : cases) {
        const FramePtr frame = test_frame(c.format, c.width, c.height);
        const bool made = planes_view(*frame) != nullptr;
        EXPECT_EQ(made, c.format == AV_PIX_FMT_YUV422P) << c.format << " " << c.width;
    }
}

TEST(PlanesView, SizesAndStridesAreCheckedBeforeAnyPictureIsMade) {
    const FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 64, 32);
    struct Case {
        const char* what;
        int width;
        int height;
        int luma_stride;
    };
    const Case cases[] = {
        {"a height past the buffer", 64, 4000, 0},
        {"a width past the stride", 4000, 32, 0},
        {"a stride past the buffer", 64, 32, 1 << 20},
        {"a huge negative stride", 64, 32, -(1 << 30)},
        {"a zero width", 0, 32, 0},
        {"a side past the limit", 1 << 20, 2, 0},
        {"a negative height", 64, -32, 0},
    };
    for (const Case& c : cases) {
        FramePtr lying = new_frame();
        ASSERT_EQ(av_frame_ref(lying.get(), frame.get()), 0);
        lying->width = c.width;
        lying->height = c.height;
        if (c.luma_stride != 0) {
            lying->linesize[0] = c.luma_stride;
        }
        EXPECT_FALSE(planes_view(*lying)) << c.what;
        EXPECT_FALSE(frame_to_planes_owned(*lying)) << c.what;
        lying->format = AV_PIX_FMT_P010LE;
        EXPECT_FALSE(planes_view(*lying)) << c.what << " (P010)";
    }
}

TEST(PlanesView, AFrameWithoutBuffersOfItsOwnIsRefused) {
    const FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 64, 32);
    AVFrame borrowed = *frame;
    std::fill(std::begin(borrowed.buf), std::end(borrowed.buf), nullptr);
    EXPECT_FALSE(planes_view(borrowed));
}

TEST(PlanesView, BottomUpFramesAreLeftToAnotherPath) {
    // The renderer reads rows top down; a frame stored bottom up goes to an RGBA conversion.
    const FramePtr frame = test_frame(AV_PIX_FMT_YUYV422, 16, 8);
    FramePtr flipped = new_frame();
    ASSERT_EQ(av_frame_ref(flipped.get(), frame.get()), 0);
    flipped->data[0] += int64_t{flipped->linesize[0]} * 7;
    flipped->linesize[0] = -flipped->linesize[0];
    EXPECT_FALSE(planes_view(*flipped));
    EXPECT_TRUE(planes_view(*frame));
}

TEST(PlanesView, P010KeepsTheHighByteOfEverySample) {
    const FramePtr frame = test_frame(AV_PIX_FMT_P010LE, 4, 2);
    for (int plane = 0; plane < 2; ++plane) {
        auto* samples = reinterpret_cast<uint16_t*>(frame->data[plane]);
        samples[0] = 0xAB40;
        samples[1] = 0x1200;
    }
    const PlanesPictureRef picture = planes_view(*frame);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame().format, AV_PIX_FMT_NV12);
    EXPECT_EQ(picture->frame().data[0][0], 0xAB);
    EXPECT_EQ(picture->frame().data[0][1], 0x12);
    EXPECT_EQ(picture->frame().data[1][0], 0xAB);
}

TEST(PlanesView, CopiedPicturesOwnBuffersOfTheirOwn) {
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 16, 8, 0x33);
    const PlanesPictureRef shared = planes_view(*frame);
    const PlanesPictureRef copied = frame_to_planes_owned(*frame);
    ASSERT_TRUE(shared && copied);
    EXPECT_EQ(shared->frame().buf[0]->buffer, frame->buf[0]->buffer);
    EXPECT_NE(copied->frame().buf[0]->buffer, frame->buf[0]->buffer);
    EXPECT_EQ(copied->frame().data[0][5], 0x33);
    EXPECT_EQ(copied->frame().data[1][3], 0x33);
}

TEST(PlanesView, WideSamplesAreRoundedAndClampedToEightBits) {
    struct Case {
        AVPixelFormat format;
        uint16_t sample;
        uint8_t narrow;
        AVPixelFormat result;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P10LE, 1023, 255, AV_PIX_FMT_YUV420P},  // (1023 + 2) >> 2 clamps
        {AV_PIX_FMT_YUV420P10LE, 513, 128, AV_PIX_FMT_YUV420P},   // (513 + 2) >> 2
        {AV_PIX_FMT_YUV422P12LE, 0x7F7, 0x7F, AV_PIX_FMT_YUV422P},
        {AV_PIX_FMT_YUV444P16LE, 0xFF80, 0xFF, AV_PIX_FMT_YUV444P},
        {AV_PIX_FMT_YUVA420P9LE, 3, 2, AV_PIX_FMT_YUVA420P},  // (3 + 1) >> 1
    };
    for (const Case& c : cases) {
        for (const int width : {64, 640}) {  // 640 x 360 runs in bands on several threads
            const int height = width == 64 ? 32 : 360;
            const FramePtr frame = test_frame(c.format, width, height);
            for (int buffer = 0; buffer < 4 && frame->buf[buffer] != nullptr; ++buffer) {
                std::fill_n(reinterpret_cast<uint16_t*>(frame->buf[buffer]->data),
                            frame->buf[buffer]->size / 2, c.sample);
            }
            const PlanesPictureRef picture = frame_to_planes(*frame);
            ASSERT_TRUE(picture) << c.format;
            const AVFrame& narrow = picture->frame();
            EXPECT_EQ(narrow.format, c.result);
            EXPECT_EQ(narrow.data[0][0], c.narrow) << c.format;
            EXPECT_EQ(narrow.data[0][int64_t{narrow.linesize[0]} * (height - 1) + width - 1],
                      c.narrow)
                << c.format << " " << width;
            EXPECT_EQ(narrow.data[1][0], c.narrow) << c.format;
        }
    }
}

TEST(PlanesView, EightBitFramesPassThroughTheNarrowingMaker) {
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 16, 8);
    const PlanesPictureRef picture = frame_to_planes(*frame);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->layout(), PlanesLayout::Nv12);
}

TEST(PlanesView, PlanarCopySplitsTheInterleavedChroma) {
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 4, 2);
    frame->data[0][3] = 7;
    frame->data[1][0] = 10;
    frame->data[1][1] = 20;
    frame->data[1][2] = 30;
    frame->data[1][3] = 40;
    const PlanesPictureRef picture = planes_view(*frame);
    ASSERT_TRUE(picture);
    const FramePtr planar = nv12_to_yuv420p(*picture);
    ASSERT_TRUE(planar);
    EXPECT_EQ(planar->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(planar->data[0][3], 7);
    EXPECT_EQ(planar->data[1][0], 10);
    EXPECT_EQ(planar->data[1][1], 30);
    EXPECT_EQ(planar->data[2][0], 20);
    EXPECT_EQ(planar->data[2][1], 40);
    const FramePtr other = test_frame(AV_PIX_FMT_YUV420P, 4, 2);
    EXPECT_FALSE(nv12_to_yuv420p(*planes_view(*other)));
}

}  // namespace
}  // namespace tandra
