#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/frame_to_rgba.h"
#include "media/pictures/planes_view.h"
#include "test_frames.h"

namespace tandra {
namespace {

// A flat limited-range colour in every pixel.
FramePtr flat(AVPixelFormat format, int width, int height, uint8_t y, uint8_t u, uint8_t v) {
    FramePtr frame = test_frame(format, width, height);
    for (int row = 0; row < height; ++row) {
        std::fill_n(frame->data[0] + int64_t{row} * frame->linesize[0], width, y);
    }
    for (int row = 0; row < height / 2; ++row) {
        uint8_t* chroma = frame->data[1] + int64_t{row} * frame->linesize[1];
        if (format == AV_PIX_FMT_NV12) {
            for (int x = 0; x < width / 2; ++x) {
                chroma[2 * x] = u;
                chroma[2 * x + 1] = v;
            }
        } else {
            std::fill_n(chroma, width / 2, u);
            std::fill_n(frame->data[2] + int64_t{row} * frame->linesize[2], width / 2, v);
        }
    }
    frame->color_range = AVCOL_RANGE_MPEG;
    frame->colorspace = AVCOL_SPC_BT470BG;
    return frame;
}

TEST(FrameToRgba, AtItsOwnSizeThePictureHasOneCopyMadeOnce) {
    const FramePtr frame = flat(AV_PIX_FMT_NV12, 32, 16, 81, 90, 240);
    const PlanesPictureRef picture = planes_view(*frame);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->made_rgba());
    std::vector<RgbaBytes> seen(6);
    {
        std::vector<std::jthread> readers;
        for (size_t i = 0; i < seen.size(); ++i) {
            readers.emplace_back([&, i] {
                seen[i] = i % 2 == 0 ? planes_rgba(*picture) : frame_to_rgba(*picture, 32, 16);
            });
        }
    }
    for (const RgbaBytes& bytes : seen) {
        EXPECT_EQ(bytes, seen[0]);
    }
    EXPECT_EQ(picture->made_rgba(), seen[0]);
    EXPECT_EQ(frame_to_rgba(*picture, 32, 16), seen[0]);
    ASSERT_EQ(seen[0]->size(), 32u * 16 * 4);
    // BT.601 limited red.
    EXPECT_GE((*seen[0])[0], 250);
    EXPECT_LE((*seen[0])[1], 5);
    EXPECT_LE((*seen[0])[2], 5);
    EXPECT_EQ((*seen[0])[3], 255);
}

TEST(FrameToRgba, OtherSizesAreConversionsOfTheirOwn) {
    const FramePtr frame = flat(AV_PIX_FMT_YUV420P, 32, 16, 145, 54, 34);  // BT.601 green
    const PlanesPictureRef picture = planes_view(*frame);
    const RgbaBytes smaller = frame_to_rgba(*picture, 10, 6);
    ASSERT_EQ(smaller->size(), 10u * 6 * 4);
    for (size_t pixel = 0; pixel < 60; ++pixel) {
        EXPECT_LE((*smaller)[pixel * 4], 5) << pixel;
        EXPECT_GE((*smaller)[pixel * 4 + 1], 250) << pixel;
        EXPECT_EQ((*smaller)[pixel * 4 + 3], 255) << pixel;
    }
    EXPECT_NE(frame_to_rgba(*picture, 10, 6), smaller);  // not kept
    EXPECT_FALSE(picture->made_rgba());
    EXPECT_EQ(frame_to_rgba(*picture, 64, 32)->size(), 64u * 32 * 4);
    EXPECT_TRUE(frame_to_rgba(*picture, 0, 6)->empty());
}

TEST(FrameToRgba, AFailedConversionIsTransparentBlackAtTheAskedSize) {
    FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 8, 4, 0x55);
    FramePtr unreadable = new_frame();
    ASSERT_EQ(av_frame_ref(unreadable.get(), frame.get()), 0);
    const PlanesPicture picture(std::move(unreadable), PlanesLayout::Planar, true, true);
    const_cast<AVFrame&>(picture.frame()).format = AV_PIX_FMT_NONE;
    EXPECT_EQ(*frame_to_rgba(picture, 5, 3), std::vector<uint8_t>(5 * 3 * 4, 0));
}

TEST(FrameToRgba, TheColourSpaceAndRangeOfTheFrameAreHonoured) {
    // The same samples read as BT.601 and as BT.709, limited and full range.
    const auto red_of = [](AVColorSpace space, AVColorRange range, int height) {
        FramePtr frame = flat(AV_PIX_FMT_YUV420P, 16, height, 81, 90, 240);
        frame->colorspace = space;
        frame->color_range = range;
        return (*planes_rgba(*planes_view(*frame)))[1];  // green of the first pixel
    };
    const int bt601 = red_of(AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG, 16);
    const int bt709 = red_of(AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 16);
    EXPECT_LE(bt601, 5);
    EXPECT_GE(bt709, 20);  // BT.601 red read as BT.709 has green in it
    EXPECT_EQ(red_of(AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 16), bt601);
    EXPECT_EQ(red_of(AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 720), bt709);
    EXPECT_NE(red_of(AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG, 16), bt601);
}

TEST(PlanesPictureBytes, StridesTimesRowsAndTheCopyOnceMade) {
    const FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 30, 9 + 1);  // chroma rows 5
    const PlanesPictureRef picture = planes_view(*frame);
    ASSERT_TRUE(picture);
    const uint64_t planes = uint64_t(frame->linesize[0]) * 10 + uint64_t(frame->linesize[1]) * 5 +
                            uint64_t(frame->linesize[2]) * 5;
    EXPECT_EQ(planes_picture_bytes(*picture), planes);
    planes_rgba(*picture);
    EXPECT_EQ(planes_picture_bytes(*picture), planes + 30 * 10 * 4);
    const FramePtr nv12 = test_frame(AV_PIX_FMT_NV12, 16, 8);
    EXPECT_EQ(planes_picture_bytes(*planes_view(*nv12)),
              uint64_t(nv12->linesize[0]) * 8 + uint64_t(nv12->linesize[1]) * 4);
}

}  // namespace
}  // namespace tandra
