#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/nv12_planes.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

RenderResult<FrameOutputs> deliver(RoadFixture& f, const GpuPicture& picture, uint32_t width,
                                   uint32_t height, const FrameOutputRequest& request) {
    return deliver_frame_and_wait(f.road, f.encoder(), picture, FrameResult{}, width, height,
                                  request, FrameClock::now());
}

// BT.709 limited range of an sRGB colour, as the conversion computes it.
std::array<int, 3> ycbcr(std::array<uint8_t, 3> rgb) {
    const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double cb = (b - y) / 1.8556, cr = (r - y) / 1.5748;
    return {static_cast<int>(std::lround(16 + 219 * y)), static_cast<int>(std::lround(128 + 224 * cb)),
            static_cast<int>(std::lround(128 + 224 * cr))};
}

TEST(Nv12Planes, FlatFramesGiveTheirLimitedRangeValuesAndOddSizesRoundChromaUp) {
    struct Case {
        std::array<uint8_t, 3> rgb;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {
        {{255, 255, 255}, 4, 2}, {{0, 0, 0}, 1, 1},  {{255, 0, 0}, 5, 3},
        {{0, 128, 255}, 7, 1},   {{40, 200, 90}, 2, 6},
    };
    for (const Case& c : cases) {
        RoadFixture f;
        FrameOutputRequest request;
        request.nv12 = true;
        auto outputs = deliver(f, f.flat(c.width, c.height, {c.rgb[0], c.rgb[1], c.rgb[2], 255}),
                               c.width, c.height, request);
        ASSERT_TRUE(outputs) << outputs.error().text;
        ASSERT_TRUE(outputs->nv12);
        const size_t luma = size_t{c.width} * c.height;
        const size_t chroma = size_t{chroma_side(c.width)} * chroma_side(c.height);
        ASSERT_EQ(outputs->nv12->size(), luma + 2 * chroma) << c.width << "x" << c.height;
        const std::array<int, 3> want = ycbcr(c.rgb);
        const std::vector<uint8_t>& bytes = *outputs->nv12;
        for (size_t i = 0; i < luma; ++i) {
            EXPECT_NEAR(bytes[i], want[0], 1) << i;
        }
        for (size_t i = 0; i < chroma; ++i) {
            EXPECT_NEAR(bytes[luma + 2 * i], want[1], 1) << i;
            EXPECT_NEAR(bytes[luma + 2 * i + 1], want[2], 1) << i;
        }
    }
    EXPECT_EQ(ycbcr({255, 255, 255}), (std::array<int, 3>{235, 128, 128}));
    EXPECT_EQ(ycbcr({255, 0, 0})[2], 240);
    EXPECT_EQ(chroma_side(1921), 961u);
    EXPECT_EQ(chroma_side(0), 1u);
}

TEST(Nv12Planes, TheLastOddColumnKeepsItsOwnChroma) {
    RoadFixture f;
    // Three columns: white, white, red. The third chroma sample reads only the red column.
    std::vector<uint8_t> pixels;
    for (int row = 0; row < 2; ++row) {
        for (std::array<uint8_t, 4> px : {std::array<uint8_t, 4>{255, 255, 255, 255},
                                          {255, 255, 255, 255}, {255, 0, 0, 255}}) {
            pixels.insert(pixels.end(), px.begin(), px.end());
        }
    }
    FrameOutputRequest request;
    request.nv12 = true;
    auto outputs = deliver(f, f.picture(3, 2, pixels), 3, 2, request);
    ASSERT_TRUE(outputs) << outputs.error().text;
    const std::vector<uint8_t>& bytes = *outputs->nv12;
    ASSERT_EQ(bytes.size(), 6u + 2 * 2);
    EXPECT_NEAR(bytes[6], 128, 1);
    EXPECT_NEAR(bytes[7], 128, 1);
    EXPECT_NEAR(bytes[8], ycbcr({255, 0, 0})[1], 1);
    EXPECT_NEAR(bytes[9], 240, 1);
}

// A frame a multiple of 4 wide has its planes packed four bytes a texel on the card: the bytes
// that come back are still each pixel's luma, then each 2 x 2 block's Cb, Cr.
TEST(Nv12Planes, PackedPlanesComeBackAsEachPixelsLumaAndEachBlocksChroma) {
    RoadFixture f;
    constexpr uint32_t w = 8, h = 6;
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            pixels.insert(pixels.end(), {static_cast<uint8_t>(30 * x), static_cast<uint8_t>(40 * y),
                                         static_cast<uint8_t>(255 - 20 * x - 10 * y), 255});
        }
    }
    FrameOutputRequest request;
    request.nv12 = true;
    auto outputs = deliver(f, f.picture(w, h, pixels), w, h, request);
    ASSERT_TRUE(outputs) << outputs.error().text;
    ASSERT_TRUE(outputs->nv12);
    const std::vector<uint8_t>& bytes = *outputs->nv12;
    ASSERT_EQ(bytes.size(), w * h + 2 * (w / 2) * (h / 2));
    auto rgb = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &pixels[(y * w + x) * 4];
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            EXPECT_NEAR(bytes[y * w + x], ycbcr(rgb(x, y))[0], 1) << x << "," << y;
        }
    }
    for (uint32_t y = 0; y < h / 2; ++y) {
        for (uint32_t x = 0; x < w / 2; ++x) {
            std::array<double, 3> mean{};
            for (uint32_t k = 0; k < 4; ++k) {
                const std::array<uint8_t, 3> c = rgb(2 * x + k % 2, 2 * y + k / 2);
                for (size_t i = 0; i < 3; ++i) {
                    mean[i] += c[i] / 255.0 / 4;
                }
            }
            const double luma = 0.2126 * mean[0] + 0.7152 * mean[1] + 0.0722 * mean[2];
            const size_t at = w * h + 2 * (y * (w / 2) + x);
            EXPECT_NEAR(bytes[at], 128 + 224 * (mean[2] - luma) / 1.8556, 1.5) << x << "," << y;
            EXPECT_NEAR(bytes[at + 1], 128 + 224 * (mean[0] - luma) / 1.5748, 1.5) << x << "," << y;
        }
    }
}

// The planes read from a plain copy of the frame's bytes are the ones read through the sRGB curve
// and back (a frame that can't be copied from goes that way), every level of every channel.
TEST(Nv12Planes, APlainCopyOfTheFrameGivesThePlanesTheSrgbCurveGives) {
    RoadFixture f;
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < 256; ++i) {
        pixels.insert(pixels.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                     static_cast<uint8_t>(i * 7), 255});
    }
    GpuPicture copied = f.picture(16, 16, pixels);
    TextureSpec spec = copied->spec;
    spec.usage &= ~WGPUFlags{WGPUTextureUsage_CopySrc};
    GpuPicture fixed = make_texture_with_limits(f.road.device, f.health, {}, spec);
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(gpu::write_texture(f.road.device, fixed->texture.get(), pixels, 16 * 4));
    FrameOutputRequest request;
    request.nv12 = true;
    auto plain = deliver(f, copied, 16, 16, request);
    ASSERT_TRUE(plain) << plain.error().text;
    auto curved = deliver(f, fixed, 16, 16, request);
    ASSERT_TRUE(curved) << curved.error().text;
    ASSERT_TRUE(plain->nv12 && curved->nv12);
    ASSERT_EQ(plain->nv12->size(), curved->nv12->size());
    for (size_t i = 0; i < plain->nv12->size(); ++i) {
        EXPECT_NEAR((*plain->nv12)[i], (*curved->nv12)[i], 1) << i;
    }
}

TEST(DeliverFrame, EachRequestGetsExactlyTheBuffersItAskedFor) {
    RoadFixture f;
    GpuPicture picture = f.flat(4, 2, {255, 0, 0, 255});
    struct Case {
        FrameOutputRequest request;
        bool nv12, rgba, yuyv, preview;
    };
    FrameOutputRequest preview;
    preview.has_target_size = true;
    preview.target_width = 4;
    preview.target_height = 2;
    FrameOutputRequest both;
    both.nv12 = true;
    both.rgba = true;
    FrameOutputRequest yuyv;
    yuyv.yuyv = true;
    const Case cases[] = {
        {{}, false, false, false, false},
        {preview, false, false, false, true},
        {both, true, true, false, false},
        {yuyv, false, false, true, false},
    };
    for (const Case& c : cases) {
        auto outputs = deliver(f, picture, 4, 2, c.request);
        ASSERT_TRUE(outputs) << outputs.error().text;
        EXPECT_EQ(outputs->nv12.has_value(), c.nv12);
        EXPECT_EQ(outputs->rgba.has_value(), c.rgba);
        EXPECT_EQ(outputs->yuyv.has_value(), c.yuyv);
        EXPECT_EQ(outputs->preview.has_value(), c.preview);
        EXPECT_TRUE(outputs->extras.empty());
        if (c.preview) {
            EXPECT_EQ(outputs->preview->size(), 4u * 2 * 4);
        }
        if (c.yuyv) {
            ASSERT_EQ(outputs->yuyv->size(), 2u * 2 * 4);  // one texel for two pixels
            // Y0 U Y1 V of red in BT.601 limited range.
            EXPECT_NEAR((*outputs->yuyv)[0], 16 + 219 * 0.299, 1);
            EXPECT_NEAR((*outputs->yuyv)[3], 128 + 224 * (1 - 0.299) / 1.402, 1);
        }
    }
    EXPECT_EQ(f.road.ring.size(), 0u);
}

TEST(DeliverFrame, AHandOffGoesThroughMemoryAsNv12SayingWhyOnce) {
    RoadFixture f;
    GpuPicture even = f.flat(4, 2, {0, 0, 0, 255});
    FrameOutputRequest request;
    request.hand_off = true;
    for (int i = 0; i < 2; ++i) {
        auto outputs = deliver(f, even, 4, 2, request);
        ASSERT_TRUE(outputs) << outputs.error().text;
        EXPECT_TRUE(outputs->nv12);
    }
    EXPECT_EQ(f.said, (std::vector<std::string>{
                          "[gpu] encode: copying this frame through memory, because its picture "
                          "can't be handed to the encoder on the card (pictures go to the encoder "
                          "through memory on this system); said once\n"}));
    // An odd canvas never takes the hand-off road.
    GpuPicture odd = f.flat(3, 2, {0, 0, 0, 255});
    auto outputs = deliver(f, odd, 3, 2, request);
    ASSERT_TRUE(outputs) << outputs.error().text;
    EXPECT_FALSE(outputs->nv12);
}

TEST(DeliverFrame, ScratchTexturesComeFromThePoolFrameAfterFrame) {
    RoadFixture f;
    GpuPicture picture = f.flat(4, 2, {9, 9, 9, 255});
    FrameOutputRequest request;
    request.nv12 = true;
    for (int i = 0; i < 5; ++i) {
        auto outputs = deliver(f, picture, 4, 2, request);
        ASSERT_TRUE(outputs) << outputs.error().text;
    }
    // The plain copy of the frame the planes are read from, one luma and one chroma plane, reused.
    EXPECT_EQ(f.road.pool.size(), 3u);
    EXPECT_EQ(f.road.submission_count, 5u);
}

}  // namespace
}  // namespace tandra::render
