#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/decoding/picture_to_memory.h"

namespace tandra {
namespace {

FramePtr frame_of(AVPixelFormat format, int width, int height) {
    FramePtr frame = new_frame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 32), 0);
    return frame;
}

TEST(PictureToMemory, AProcessorDecodersPicturesServeAsTheyAre) {
    VideoDecoder decoder;
    const FramePtr frame = frame_of(AV_PIX_FMT_YUV420P, 16, 16);
    const auto result = picture_to_memory(decoder, *frame);
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::holds_alternative<memory_pictures::Received>(*result));
    EXPECT_EQ(decoder.copies, 0u);
}

TEST(PictureToMemory, SoftwarePicturesFromACardDecoderAreRefusedByWhatWasOffered) {
    VideoDecoder decoder;
    decoder.hw = std::make_unique<HwDecodeChoice>();
    decoder.hw->hw_format = AV_PIX_FMT_VAAPI;
    const FramePtr frame = frame_of(AV_PIX_FMT_NV12, 16, 16);
    EXPECT_EQ(picture_to_memory(decoder, *frame).error(),
              "FFmpeg offered no graphics card decoding for this video's profile");
    decoder.hw->offered = true;
    EXPECT_EQ(picture_to_memory(decoder, *frame).error(),
              "the graphics card's decoder refused this video (its profile, size or format)");
    FramePtr card = new_frame();
    card->format = AV_PIX_FMT_VAAPI;
    EXPECT_EQ(picture_to_memory(decoder, *card).error(),
              "a picture from the card came without its frames");
    EXPECT_EQ(decoder.copies, 0u);
}

TEST(PictureToMemory, SemiPlanarChromaIsSplitIntoPlanes) {
    for (const AVPixelFormat format : {AV_PIX_FMT_NV16, AV_PIX_FMT_NV24}) {
        const FramePtr frame = frame_of(format, 4, 2);
        const int chroma = format == AV_PIX_FMT_NV16 ? 2 : 4;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < chroma; ++x) {
                frame->data[1][y * frame->linesize[1] + 2 * x] = static_cast<uint8_t>(10 + x + y);
                frame->data[1][y * frame->linesize[1] + 2 * x + 1] = static_cast<uint8_t>(50 + x + y);
            }
            frame->data[0][y * frame->linesize[0] + 3] = static_cast<uint8_t>(7 + y);
        }
        const FramePtr planar = planar_from_semi_planar(*frame);
        ASSERT_TRUE(planar);
        EXPECT_EQ(planar->format,
                  format == AV_PIX_FMT_NV16 ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_YUV444P);
        EXPECT_EQ(planar->data[0][planar->linesize[0] + 3], 8);
        EXPECT_EQ(planar->data[1][planar->linesize[1] + chroma - 1], 10 + chroma);
        EXPECT_EQ(planar->data[2][planar->linesize[2] + chroma - 1], 50 + chroma);
    }
    EXPECT_FALSE(planar_from_semi_planar(*frame_of(AV_PIX_FMT_NV12, 4, 2)));
    const FramePtr short_rows = frame_of(AV_PIX_FMT_NV24, 4, 2);
    short_rows->height = 400;  // rows past the buffer
    EXPECT_FALSE(planar_from_semi_planar(*short_rows));
}

}  // namespace
}  // namespace tandra
