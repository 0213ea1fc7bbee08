#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/sources/page_frames/dirty_rects.h"

namespace tandra::render {
namespace {

TEST(DirtyRects, RectanglesOutsideTheFrameOrTheBufferAreSkippedWithoutWrapping) {
    struct Case {
        const char* name;
        DamageRect rect;
        uint32_t width, height;
        uint64_t buffer;
        std::optional<RectBytes> expected;
    };
    const uint64_t whole = 8 * 4 * 4;  // 8 x 4 pixels
    const Case cases[] = {
        {"one row", {2, 1, 3, 1}, 8, 4, whole, RectBytes{40, 12, 32}},
        {"the whole frame", {0, 0, 8, 4}, 8, 4, whole, RectBytes{0, whole, 32}},
        {"two rows: the last one ends at x + width",
         {6, 2, 2, 2},
         8,
         4,
         whole,
         RectBytes{88, 40, 32}},
        {"width 0", {1, 1, 0, 2}, 8, 4, whole, std::nullopt},
        {"height 0", {1, 1, 2, 0}, 8, 4, whole, std::nullopt},
        {"one pixel past the right edge", {5, 0, 4, 1}, 8, 4, whole, std::nullopt},
        {"one row past the bottom", {0, 3, 1, 2}, 8, 4, whole, std::nullopt},
        {"x + width wraps 32 bits", {0xFFFFFFF0u, 0, 0x20, 1}, 8, 4, whole, std::nullopt},
        {"y + height wraps 32 bits", {0, 0xFFFFFFFFu, 1, 2}, 8, 4, whole, std::nullopt},
        {"a buffer one byte short", {0, 3, 8, 1}, 8, 4, whole - 1, std::nullopt},
        {"a buffer just long enough for the last row",
         {0, 3, 2, 1},
         8,
         4,
         96 + 8,
         RectBytes{96, 8, 32}},
        {"a frame too wide for a row's bytes",
         {0, 0, 1, 1},
         0x40000000u,
         1,
         UINT64_MAX,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dirty_rect_bytes(c.rect, c.width, c.height, c.buffer), c.expected);
    }
}

// A list is written whole, red and blue swapped into the RGBA picture, or not at all when one
// of its rectangles reaches past the frame, the buffer or the picture.
TEST(DirtyRects, AListIsWrittenWholeOrNotAtAll) {
    gpu::Device& device = gpu::testing::shared_device();
    constexpr uint32_t w = 4, h = 3;
    std::vector<uint8_t> frame;  // blue, green, red, alpha
    for (uint32_t i = 0; i < w * h; ++i) {
        frame.insert(frame.end(), {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 - i), 255});
    }
    auto texture = gpu::create_texture(device, "page", w, h, WGPUTextureFormat_RGBA8Unorm,
                                       WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc);
    ASSERT_TRUE(texture) << texture.error().message;
    const std::vector<uint8_t> short_frame(frame.begin(), frame.begin() + w * 4 * 2);
    struct Refused {
        const char* name;
        std::vector<DamageRect> rects;
        std::span<const uint8_t> bytes;
    };
    const Refused refused[] = {
        {"an empty rectangle among good ones", {{1, 1, 2, 1}, {0, 0, 0, 1}}, frame},
        {"one past the right edge after a good one", {{0, 0, 1, 1}, {3, 0, 2, 1}}, frame},
        {"the last row cut off the buffer", {{0, 0, 1, 1}, {0, 2, 1, 1}}, short_frame},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(upload_dirty_rects(device, texture->get(), r.bytes, w, h, r.rects, true));
    }
    // A frame larger than the picture: its rectangle past the picture refuses the list.
    EXPECT_FALSE(upload_dirty_rects(device, texture->get(), std::vector<uint8_t>(8 * 3 * 4), 8, 3,
                                    std::vector<DamageRect>{{0, 0, 1, 1}, {5, 0, 1, 1}}, true));
    EXPECT_TRUE(upload_dirty_rects(device, texture->get(), frame, w, h,
                                   std::vector<DamageRect>{{1, 1, 2, 1}, {0, 2, 4, 1}}, true));
    auto picture = gpu::read_texture(device, texture->get());
    ASSERT_TRUE(picture) << picture.error().message;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const bool written = (y == 1 && (x == 1 || x == 2)) || y == 2;
            const uint8_t* got = picture->pixel(x, y);
            const uint8_t* bgra = &frame[(y * w + x) * 4];
            const uint8_t want[4] = {bgra[2], bgra[1], bgra[0], bgra[3]};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(got[k], written ? want[k] : 0) << x << "," << y << " channel " << k;
            }
        }
    }
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render
