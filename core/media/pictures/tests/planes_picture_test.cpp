#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/planes_picture.h"
#include "media/pictures/planes_view.h"
#include "test_frames.h"

namespace tandra {
namespace {

TEST(PlanesPicture, TheCopyIsMadeOnceForReadersOnManyThreads) {
    const FramePtr frame = test_frame(AV_PIX_FMT_YUV420P, 32, 16);
    const PlanesPictureRef picture = planes_view(*frame);
    ASSERT_TRUE(picture);
    std::atomic<int> made = 0;
    const RgbaMaker maker = [&](const PlanesPicture&) {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::make_shared<const std::vector<uint8_t>>(32 * 16 * 4, uint8_t{9});
    };
    std::vector<RgbaBytes> seen(4);
    {
        std::vector<std::jthread> readers;
        for (RgbaBytes& bytes : seen) {
            readers.emplace_back([&] { bytes = picture->rgba(maker); });
        }
    }
    EXPECT_EQ(made, 1);
    for (const RgbaBytes& bytes : seen) {
        EXPECT_EQ(bytes, seen[0]);
    }
}

TEST(PlanesPicture, AFailedCopyIsTransparentBlackAndNeverRetried) {
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 8, 4);
    const PlanesPictureRef picture = planes_view(*frame);
    int made = 0;
    const RgbaMaker fails = [&](const PlanesPicture&) {
        ++made;
        return RgbaBytes{};
    };
    const RgbaBytes first = picture->rgba(fails);
    EXPECT_EQ(*first, std::vector<uint8_t>(8 * 4 * 4, 0));
    EXPECT_EQ(picture->rgba(fails), first);
    EXPECT_EQ(made, 1);
}

TEST(PlanesPicture, TheLastHolderOnAnotherThreadReleasesTheFrame) {
    const FramePtr frame = test_frame(AV_PIX_FMT_NV12, 8, 4);
    PlanesPictureRef picture = planes_view(*frame);
    SourcePicture held = source_pictures::Decoded{picture};
    picture.reset();
    EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 2);
    std::jthread([moved = std::move(held)]() mutable { moved = source_pictures::Rgba{}; }).join();
    EXPECT_EQ(av_buffer_get_ref_count(frame->buf[0]), 1);
}

TEST(PlanesPicture, RgbaOfConvertsThroughTheScaler) {
    const FramePtr frame = test_frame(AV_PIX_FMT_YUV444P, 6, 2, 0);
    // Full-range grey: Y 128, no chroma.
    for (int plane = 0; plane < 3; ++plane) {
        for (int y = 0; y < 2; ++y) {
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], 6, uint8_t{128});
        }
    }
    frame->color_range = AVCOL_RANGE_JPEG;
    const RgbaBytes bytes = planes_rgba(*planes_view(*frame));
    ASSERT_EQ(bytes->size(), 6u * 2 * 4);
    for (size_t pixel = 0; pixel < 12; ++pixel) {
        EXPECT_NEAR((*bytes)[pixel * 4], 128, 2) << pixel;
        EXPECT_EQ((*bytes)[pixel * 4 + 3], 255) << pixel;
    }
}

}  // namespace
}  // namespace tandra
