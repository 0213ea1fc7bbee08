#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_to_planes.h"
#include "test_frames.h"

namespace tandra {
namespace {

// Every 16-bit sample of every plane set to `sample`.
FramePtr wide_frame(AVPixelFormat format, int width, int height, uint16_t sample) {
    FramePtr frame = test_frame(format, width, height);
    for (int buffer = 0; buffer < 4 && frame && frame->buf[buffer] != nullptr; ++buffer) {
        std::fill_n(reinterpret_cast<uint16_t*>(frame->buf[buffer]->data),
                    frame->buf[buffer]->size / 2, sample);
    }
    return frame;
}

TEST(FrameToPlanes, SamplesAreRoundedToEightBitsAndLimitedTo255) {
    struct Case {
        AVPixelFormat format;
        uint16_t sample;
        uint8_t reduced;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P10LE, 1023, 255},  // (1023 + 2) >> 2 = 256
        {AV_PIX_FMT_YUV420P10LE, 512, 128},
        {AV_PIX_FMT_YUV420P10LE, 1, 0},
        {AV_PIX_FMT_YUV420P10LE, 2, 1},
        {AV_PIX_FMT_YUV444P16LE, 65535, 255},
        {AV_PIX_FMT_YUV444P16LE, 127, 0},
        {AV_PIX_FMT_YUV444P16LE, 128, 1},
        {AV_PIX_FMT_YUV422P12LE, 4095, 255},
        {AV_PIX_FMT_YUV422P12LE, 8, 1},  // (8 + 8) >> 4
        {AV_PIX_FMT_YUV420P9LE, 511, 255},
        {AV_PIX_FMT_YUVA444P12LE, 2048, 128},
        {AV_PIX_FMT_YUVA422P16LE, 0x8080, 0x81},
        {AV_PIX_FMT_YUV420P10LE, 0xFFFF, 255},  // a sample past its bits is still limited
    };
    for (const Case& c : cases) {
        const FramePtr frame = wide_frame(c.format, 8, 4, c.sample);
        const PlanesPictureRef picture = frame_to_planes(*frame);
        ASSERT_TRUE(picture) << c.format;
        const AVFrame& reduced = picture->frame();
        const int planes = picture->layout() == PlanesLayout::PlanarAlpha ? 4 : 3;
        for (int plane = 0; plane < planes; ++plane) {
            EXPECT_EQ(reduced.data[plane][0], c.reduced) << c.format << " plane " << plane;
        }
        EXPECT_EQ(reduced.data[0][int64_t{reduced.linesize[0]} * 3 + 7], c.reduced) << c.format;
    }
}

TEST(FrameToPlanes, TheReducedFormatKeepsTheLayoutTheSubsamplingAndTheColourTags) {
    struct Case {
        AVPixelFormat format;
        AVPixelFormat reduced;
        PlanesLayout layout;
        bool half_width;
        bool half_height;
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV420P, PlanesLayout::Planar, true, true},
        {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV422P, PlanesLayout::Planar, true, false},
        {AV_PIX_FMT_YUV444P12LE, AV_PIX_FMT_YUV444P, PlanesLayout::Planar, false, false},
        {AV_PIX_FMT_YUVA420P10LE, AV_PIX_FMT_YUVA420P, PlanesLayout::PlanarAlpha, true, true},
        {AV_PIX_FMT_YUVA422P9LE, AV_PIX_FMT_YUVA422P, PlanesLayout::PlanarAlpha, true, false},
        {AV_PIX_FMT_YUVA444P16LE, AV_PIX_FMT_YUVA444P, PlanesLayout::PlanarAlpha, false, false},
    };
    for (const Case& c : cases) {
        FramePtr frame = wide_frame(c.format, 16, 8, 400);
        frame->colorspace = AVCOL_SPC_BT2020_NCL;
        frame->color_range = AVCOL_RANGE_JPEG;
        frame->chroma_location = AVCHROMA_LOC_TOPLEFT;
        frame->pts = 1234;
        const PlanesPictureRef picture = frame_to_planes(*frame);
        ASSERT_TRUE(picture) << c.format;
        EXPECT_EQ(picture->frame().format, c.reduced);
        EXPECT_EQ(picture->layout(), c.layout);
        EXPECT_EQ(picture->chroma_half_width(), c.half_width);
        EXPECT_EQ(picture->chroma_half_height(), c.half_height);
        EXPECT_EQ(picture->frame().colorspace, AVCOL_SPC_BT2020_NCL);
        EXPECT_EQ(picture->frame().color_range, AVCOL_RANGE_JPEG);
        EXPECT_EQ(picture->frame().chroma_location, AVCHROMA_LOC_TOPLEFT);
        EXPECT_EQ(picture->frame().pts, 1234);
        EXPECT_EQ(picture->frame().width, 16);
        EXPECT_EQ(picture->frame().height, 8);
    }
}

TEST(FrameToPlanes, OddSidesAreRefusedOnlyWhereTheChromaIsHalved) {
    EXPECT_FALSE(frame_to_planes(*wide_frame(AV_PIX_FMT_YUV420P10LE, 7, 4, 0)));
    EXPECT_FALSE(frame_to_planes(*wide_frame(AV_PIX_FMT_YUV420P10LE, 8, 5, 0)));
    EXPECT_FALSE(frame_to_planes(*wide_frame(AV_PIX_FMT_YUV422P10LE, 7, 4, 0)));
    EXPECT_TRUE(frame_to_planes(*wide_frame(AV_PIX_FMT_YUV422P10LE, 8, 5, 0)));
    EXPECT_TRUE(frame_to_planes(*wide_frame(AV_PIX_FMT_YUV444P10LE, 7, 5, 0)));
}

TEST(FrameToPlanes, RowsShorterThanTheirSamplesAreRefused) {
    const FramePtr frame = wide_frame(AV_PIX_FMT_YUV444P10LE, 16, 4, 0);
    FramePtr short_rows = new_frame();
    ASSERT_EQ(av_frame_ref(short_rows.get(), frame.get()), 0);
    short_rows->linesize[2] = 16;  // 16 samples of 2 bytes need 32
    EXPECT_FALSE(frame_to_planes(*short_rows));
}

TEST(FrameToPlanes, P010BecomesNv12AndEightBitFramesAreSharedNotCopied) {
    const FramePtr p010 = wide_frame(AV_PIX_FMT_P010LE, 8, 4, 0xAB40);
    const PlanesPictureRef narrowed = frame_to_planes(*p010);
    ASSERT_TRUE(narrowed);
    EXPECT_EQ(narrowed->frame().format, AV_PIX_FMT_NV12);
    EXPECT_EQ(narrowed->layout(), PlanesLayout::Nv12);
    EXPECT_EQ(narrowed->frame().data[0][7], 0xAB);
    EXPECT_EQ(narrowed->frame().data[1][7], 0xAB);

    for (const AVPixelFormat format : {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUYV422}) {
        const FramePtr frame = test_frame(format, 8, 4);
        const PlanesPictureRef picture = frame_to_planes(*frame);
        ASSERT_TRUE(picture) << format;
        EXPECT_EQ(picture->frame().data[0], frame->data[0]) << format;
        EXPECT_EQ(picture->frame().buf[0]->buffer, frame->buf[0]->buffer) << format;
    }
}

TEST(FrameToPlanes, FormatsOfNeitherTableAreUnsupported) {
    for (const AVPixelFormat format :
         {AV_PIX_FMT_NV21, AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV420P10BE, AV_PIX_FMT_YUV420P14LE,
          AV_PIX_FMT_GRAY10LE, AV_PIX_FMT_GBRP10LE, AV_PIX_FMT_P016LE, AV_PIX_FMT_YUV440P}) {
        const FramePtr frame = test_frame(format, 8, 4);
        ASSERT_TRUE(frame) << format;
        EXPECT_FALSE(frame_to_planes(*frame)) << format;
    }
    AVFrame no_format{};
    no_format.format = AV_PIX_FMT_NONE;
    EXPECT_FALSE(frame_to_planes(no_format));
}

TEST(FrameToPlanes, LargePicturesAreReducedInBandsOnSeveralThreads) {
    EXPECT_EQ(reduction_threads(640 * 360, 4), 4u);
    EXPECT_EQ(reduction_threads(639 * 360, 4), 1u);
    EXPECT_EQ(reduction_threads(640 * 360, 1), 1u);
    EXPECT_EQ(reduction_threads(640 * 360, 0), 4u);
    EXPECT_EQ(reduction_threads(3840 * 2160, 15), 8u);
    // The bands together cover every row, the last band stopping at the plane's last row.
    for (const int height : {360, 362, 1080}) {
        FramePtr frame = wide_frame(AV_PIX_FMT_YUV420P10LE, 640, height, 0);
        for (int y = 0; y < height; ++y) {
            auto* row =
                reinterpret_cast<uint16_t*>(frame->data[0] + int64_t{y} * frame->linesize[0]);
            std::fill_n(row, 640, static_cast<uint16_t>(4 * (y % 200)));
        }
        const PlanesPictureRef picture = frame_to_planes(*frame);
        ASSERT_TRUE(picture);
        const AVFrame& reduced = picture->frame();
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = reduced.data[0] + int64_t{y} * reduced.linesize[0];
            ASSERT_EQ(row[0], y % 200) << "row " << y << " of " << height;
            ASSERT_EQ(row[639], y % 200) << "row " << y << " of " << height;
        }
        EXPECT_EQ(reduced.data[1][int64_t{reduced.linesize[1]} * (height / 2 - 1) + 319], 0);
    }
}

}  // namespace
}  // namespace tandra
