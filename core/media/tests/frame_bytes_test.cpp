#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/frame_handle.h"
#include "media/sound_samples.h"

namespace tandra {
namespace {

std::shared_ptr<const DecodedFrame> decoded(AVPixelFormat format, int width, int height,
                                            uint8_t layout) {
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
    return std::make_shared<const DecodedFrame>(frame, layout);
}

TEST(FrameBytes, PlanesCountByTheirOwnHeightsChromaRoundedUp) {
    struct Case {
        AVPixelFormat format;
        uint8_t layout;
        int heights[4];  // rows of each plane that counts
    };
    const Case cases[] = {
        {AV_PIX_FMT_NV12, 0, {5, 3, 0, 0}},
        {AV_PIX_FMT_BGRA, 1, {5, 0, 0, 0}},
        {AV_PIX_FMT_YUV420P, 3, {5, 3, 3, 0}},
        {AV_PIX_FMT_YUV422P, 3, {5, 5, 5, 0}},  // no vertical subsampling
        {AV_PIX_FMT_YUVA420P, 4, {5, 3, 3, 5}},
        {AV_PIX_FMT_YUV420P, 5, {0, 0, 0, 0}},  // a layout without planes
    };
    for (const Case& c : cases) {
        const auto frame = decoded(c.format, 6, 5, c.layout);
        uint64_t want = 0;
        for (int plane = 0; plane < 4; ++plane) {
            want += static_cast<uint64_t>(frame->frame().linesize[plane]) * c.heights[plane];
        }
        EXPECT_EQ(frame_bytes(frame_handles::Decoded{frame}), want) << "layout " << int{c.layout};
    }
}

TEST(FrameBytes, ABottomUpFrameHoldsAsManyBytesAsAnUprightOne) {
    auto frame = decoded(AV_PIX_FMT_BGRA, 4, 3, 1);
    const uint64_t upright = frame_bytes(frame_handles::Decoded{frame});
    AVFrame& flipped = const_cast<AVFrame&>(frame->frame());
    flipped.data[0] += flipped.linesize[0] * 2;
    flipped.linesize[0] = -flipped.linesize[0];
    EXPECT_EQ(frame_bytes(frame_handles::Decoded{frame}), upright);
    flipped.linesize[0] = -flipped.linesize[0];
    flipped.data[0] -= flipped.linesize[0] * 2;
}

TEST(FrameBytes, ThePictureCountsOnceMadeAndIsMadeOnce) {
    const auto frame = decoded(AV_PIX_FMT_BGRA, 4, 2, 1);
    const FrameHandle handle = frame_handles::Decoded{frame};
    const uint64_t planes = frame_bytes(handle);
    std::atomic<int> made = 0;
    const PictureMaker make = [&](const AVFrame& f) {
        ++made;
        return std::make_shared<const Picture>(Picture{uint32_t(f.width), uint32_t(f.height),
                                                       std::vector<uint8_t>(32), 32});
    };
    std::shared_ptr<const Picture> first;
    std::shared_ptr<const Picture> second;
    std::thread other([&] { second = frame_picture(handle, make); });
    first = frame_picture(handle, make);
    other.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(frame_bytes(handle), planes + 32);

    const FrameHandle shared = frame_handles::Shared{first};
    EXPECT_EQ(frame_picture(shared, make), first);
    EXPECT_EQ(frame_bytes(shared), 32u);
    EXPECT_EQ(made, 1);
}

TEST(SoundSamples, WholeRunsBecomeLittleEndianFloats) {
    struct Case {
        std::vector<uint8_t> bytes;
        size_t width;
        std::vector<float> want;
    };
    const Case cases[] = {
        // 1.0 and -2.0, then two bytes too few for a third sample.
        {{0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0, 1, 2}, 4, {1.0f, -2.0f}},
        // Wider runs read their first four bytes.
        {{0, 0, 0x80, 0x3f, 9, 9, 0, 0, 0x00, 0x40, 9, 9}, 6, {1.0f, 2.0f}},
        {{0, 0, 0x80}, 4, {}},
        {{0, 0, 0x80, 0x3f}, 0, {}},
        {{0, 0, 0x80, 0x3f}, 2, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes_to_samples(c.bytes, c.width), c.want) << "width " << c.width;
    }
}

}  // namespace
}  // namespace tandra
