#include "output/picture_encode/frame_copies.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <memory>
#include <vector>

namespace tandra::output {
namespace {

struct Frame {
    Frame(AVPixelFormat format, int width, int height) : frame(av_frame_alloc()) {
        frame->format = format;
        frame->width = width;
        frame->height = height;
        EXPECT_GE(av_frame_get_buffer(frame, 32), 0);
    }
    ~Frame() { av_frame_free(&frame); }
    AVFrame* frame;
};

TEST(FrameCopies, Nv12RowsLandAtTheFramesLineSizes) {
    Frame nv12(AV_PIX_FMT_NV12, 6, 4);
    std::vector<uint8_t> bytes(nv12_bytes(6, 4));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(copy_nv12_into_frame(*nv12.frame, bytes, 6, 4));
    ASSERT_GE(nv12.frame->linesize[0], 6);
    EXPECT_EQ(nv12.frame->data[0][3 * nv12.frame->linesize[0] + 5], 23);  // last luma byte
    EXPECT_EQ(nv12.frame->data[1][1 * nv12.frame->linesize[1] + 0], 30);  // second chroma row
}

TEST(FrameCopies, RgbaRowsLandAtTheFramesLineSizes) {
    Frame rgba(AV_PIX_FMT_RGBA, 3, 2);
    std::vector<uint8_t> bytes(rgba_bytes(3, 2), 7);
    bytes.back() = 9;
    ASSERT_TRUE(copy_rgba_into_frame(*rgba.frame, bytes, 3, 2));
    EXPECT_EQ(rgba.frame->data[0][rgba.frame->linesize[0] + 11], 9);
}

TEST(FrameCopies, AShortBufferOrAnotherSizeIsRefused) {
    Frame nv12(AV_PIX_FMT_NV12, 8, 8);
    std::vector<uint8_t> bytes(nv12_bytes(8, 8) - 1);
    EXPECT_FALSE(copy_nv12_into_frame(*nv12.frame, bytes, 8, 8));
    bytes.resize(nv12_bytes(16, 16));
    EXPECT_FALSE(copy_nv12_into_frame(*nv12.frame, bytes, 16, 16));
    EXPECT_FALSE(copy_rgba_into_frame(*nv12.frame, bytes, 8, 8));  // not an RGBA frame
}

TEST(FrameCopies, SizesDoNotWrapIn32Bits) {
    // 65536 x 65536 x 4 is 2^34: in 32 bits it would be 0 and any buffer would seem enough.
    EXPECT_EQ(rgba_bytes(65536, 65536), uint64_t{1} << 34);
    EXPECT_EQ(nv12_bytes(65536, 65536), (uint64_t{1} << 32) + (uint64_t{1} << 31));
}

}  // namespace
}  // namespace tandra::output
