#include <gtest/gtest.h>

#include <vector>

#include "render/generated/chat_overlay/pixels/row_pixels.h"

namespace tandra::chat_overlay {
namespace {

Rgba8 at(const std::vector<uint8_t>& p, uint32_t w, uint32_t x, uint32_t y) {
    const uint8_t* q = &p[4 * (x + w * y)];
    return {q[0], q[1], q[2], q[3]};
}

TEST(BlendPixel, SourceOverWithRoundingAndBounds) {
    std::vector<uint8_t> p(4 * 2 * 1, 0);
    blend_pixel(p, 2, 1, 0, 0, {255, 0, 0, 255}, 1.0f);
    EXPECT_EQ(at(p, 2, 0, 0), (Rgba8{255, 0, 0, 255}));
    blend_pixel(p, 2, 1, 2, 0, {255, 0, 0, 255}, 1.0f);  // x = width
    blend_pixel(p, 2, 1, -1, 0, {255, 0, 0, 255}, 1.0f);
    blend_pixel(p, 2, 1, 1, 0, {255, 0, 0, 0}, 1.0f);  // fully transparent
    EXPECT_EQ(at(p, 2, 1, 0), (Rgba8{0, 0, 0, 0}));
    std::vector<uint8_t> black{0, 0, 0, 255};
    blend_pixel(black, 1, 1, 0, 0, {255, 255, 255, 255}, 0.5f);
    EXPECT_EQ(at(black, 1, 0, 0), (Rgba8{128, 128, 128, 255}));
}

TEST(FillRoundedRect, CapsulesPlainEdgesAndClipping) {
    const uint32_t w = 20, h = 10;
    std::vector<uint8_t> p(4 * w * h, 0);
    fill_rounded_rect(p, w, h, 0, 0, 20, 10, 50, {255, 255, 255, 255});  // radius held to 5
    EXPECT_EQ(at(p, w, 0, 0)[3], 0);                                     // the capsule's corner
    EXPECT_EQ(at(p, w, 10, 5)[3], 255);                                  // its middle
    EXPECT_EQ(at(p, w, 1, 5)[3], 255);  // its rounded end, at the centre line
    std::vector<uint8_t> q(4 * w * h, 0);
    fill_rounded_rect(q, w, h, 2.5f, 2, 6, 4, 0, {255, 255, 255, 255});
    EXPECT_EQ(at(q, w, 2, 3)[3], 128);  // half covered by the left edge
    EXPECT_EQ(at(q, w, 3, 3)[3], 255);
    std::vector<uint8_t> r(4 * w * h, 0);
    fill_rounded_rect(r, w, h, -5, -5, 2, 2, 0, {255, 255, 255, 255});
    EXPECT_EQ(at(r, w, 1, 1)[3], 255);
    EXPECT_EQ(at(r, w, 2, 2)[3], 0);
    fill_rounded_rect(r, w, h, 30, 30, 40, 40, 0, {255, 255, 255, 255});  // wholly outside
}

}  // namespace
}  // namespace tandra::chat_overlay
