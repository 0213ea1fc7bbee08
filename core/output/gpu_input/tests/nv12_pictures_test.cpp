#include "output/gpu_input/nv12_pictures.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <vector>

#include "output/gpu_input/tests/fake_card_device.h"

namespace tandra::output {
namespace {

using testing::FakeCardDevice;
using testing::nv12_picture;

TEST(Nv12Pictures, AWrappedBufferIsReadInPlace) {
    std::vector<uint8_t> buffer(4 * 2 + 4 * 1);
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<uint8_t>(i);
    }
    const FramePtr frame = wrap_nv12_buffer(buffer, 4, 2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->format, AV_PIX_FMT_NV12);
    EXPECT_EQ(frame->width, 4);
    EXPECT_EQ(frame->height, 2);
    EXPECT_EQ(frame->data[0], buffer.data());
    EXPECT_EQ(frame->data[1], buffer.data() + 8);
    EXPECT_EQ(frame->linesize[0], 4);
    EXPECT_EQ(frame->linesize[1], 4);
}

TEST(Nv12Pictures, TheMeanDifferenceCountsBothPlanes) {
    const FramePtr a = nv12_picture(64, 32);
    EXPECT_EQ(mean_abs_difference(*a, *a), 0.0);
    const FramePtr one_up = FakeCardDevice::copy(*a, 1);
    EXPECT_DOUBLE_EQ(*mean_abs_difference(*a, *one_up), 1.0);
    // Only the chroma plane off by 3: a third of the bytes compared.
    FramePtr chroma = FakeCardDevice::copy(*a, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            chroma->data[1][y * chroma->linesize[1] + x] += 3;
        }
    }
    EXPECT_DOUBLE_EQ(*mean_abs_difference(*a, *chroma), 1.0);
}

TEST(Nv12Pictures, PicturesThatCantBeComparedGiveNoDifference) {
    const FramePtr a = nv12_picture(64, 32);
    const FramePtr wider = nv12_picture(66, 32);
    EXPECT_EQ(mean_abs_difference(*a, *wider), std::nullopt);
    EXPECT_EQ(block_mean_difference(*a, *wider, 8), std::nullopt);
    FramePtr other = FakeCardDevice::copy(*a, 0);
    other->format = AV_PIX_FMT_YUV420P;
    EXPECT_EQ(mean_abs_difference(*a, *other), std::nullopt);
    EXPECT_EQ(block_mean_difference(*other, *a, 8), std::nullopt);
}

TEST(Nv12Pictures, BlockMeansForgiveNoiseButNotAShift) {
    const FramePtr a = nv12_picture(64, 32);
    // A checkerboard of +2/-2 averages out inside every 8 by 8 block.
    FramePtr noisy = FakeCardDevice::copy(*a, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t& v = noisy->data[0][y * noisy->linesize[0] + x];
            v = static_cast<uint8_t>(v + (((x + y) % 2) != 0 ? 2 : -2));
        }
    }
    EXPECT_DOUBLE_EQ(*block_mean_difference(*a, *noisy, 8), 0.0);
    EXPECT_GT(*mean_abs_difference(*a, *noisy), 1.0);
    const FramePtr brighter = FakeCardDevice::copy(*a, 7);
    EXPECT_DOUBLE_EQ(*block_mean_difference(*a, *brighter, 8), 7.0);
}

TEST(Nv12Pictures, PartialBlocksAreLeftOut) {
    // 12 by 12: one luma block (0..7); the chroma plane's 6 rows hold one 4-row block row.
    const FramePtr a = nv12_picture(12, 12, 100);
    FramePtr edge = FakeCardDevice::copy(*a, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 8; x < 12; ++x) {
            edge->data[0][y * edge->linesize[0] + x] = 0;
        }
    }
    for (int y = 8; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            edge->data[0][y * edge->linesize[0] + x] = 0;
        }
    }
    EXPECT_DOUBLE_EQ(*block_mean_difference(*a, *edge, 8), 0.0);
    // Smaller than a block: no terms at all.
    const FramePtr tiny = nv12_picture(6, 6);
    const FramePtr tiny_off = FakeCardDevice::copy(*tiny, 50);
    EXPECT_DOUBLE_EQ(*block_mean_difference(*tiny, *tiny_off, 8), 0.0);
}

TEST(Nv12Pictures, FlatnessSamplesAboutThirtyTwoByThirtyTwo) {
    EXPECT_TRUE(picture_is_flat(*nv12_picture(64, 32, 16)));
    EXPECT_FALSE(picture_is_flat(*nv12_picture(64, 32)));
    // 1920 by 1080: rows 0, 33, ..., columns 0, 60, ...; a mark between them is not seen.
    FramePtr big = nv12_picture(1920, 1080, 40);
    big->data[0][1 * big->linesize[0] + 1] = 250;
    EXPECT_TRUE(picture_is_flat(*big));
    big->data[0][33 * big->linesize[0] + 60] = 250;
    EXPECT_FALSE(picture_is_flat(*big));
    // Seven levels apart is flat, eight is not.
    FramePtr levels = nv12_picture(64, 64, 20);
    levels->data[0][0] = 27;
    EXPECT_TRUE(picture_is_flat(*levels));
    levels->data[0][0] = 28;
    EXPECT_FALSE(picture_is_flat(*levels));
    FramePtr empty(av_frame_alloc());
    EXPECT_TRUE(picture_is_flat(*empty));
}

TEST(Nv12Pictures, TheCpuScalerMakesNv12OfTheAskedSize) {
    const FramePtr a = nv12_picture(128, 64, 90);
    Result<FramePtr> scaled = scale_on_cpu(*a, 64, 32);
    ASSERT_TRUE(scaled) << scaled.error().message;
    EXPECT_EQ((*scaled)->format, AV_PIX_FMT_NV12);
    EXPECT_EQ((*scaled)->width, 64);
    EXPECT_EQ((*scaled)->height, 32);
    EXPECT_EQ((*scaled)->data[0][0], 90);
    FramePtr wrong = FakeCardDevice::copy(*a, 0);
    wrong->format = AV_PIX_FMT_RGBA;
    EXPECT_FALSE(scale_on_cpu(*wrong, 64, 32));
    EXPECT_FALSE(scale_on_cpu(*a, 0, 0));
}

}  // namespace
}  // namespace tandra::output
