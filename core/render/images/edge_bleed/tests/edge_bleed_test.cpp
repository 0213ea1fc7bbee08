#include "render/images/edge_bleed/edge_bleed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tandra::render {
namespace {

// A w x h picture, clear black, with pixels set by the test.
struct Picture {
    Picture(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t{w} * h * 4, 0) {}
    uint8_t* at(uint32_t x, uint32_t y) { return &pixels[(size_t{y} * width + x) * 4]; }
    void set(uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* p = at(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    uint32_t width, height;
    std::vector<uint8_t> pixels;
};

TEST(EdgeBleed, OneRedPixelColoursFourRingsAroundIt) {
    Picture picture(11, 11);
    picture.set(5, 5, 255, 0, 0, 255);
    bleed_edges(picture.pixels, picture.width, picture.height);
    for (uint32_t y = 0; y < 11; ++y) {
        for (uint32_t x = 0; x < 11; ++x) {
            const uint32_t ring = std::max(x > 5 ? x - 5 : 5 - x, y > 5 ? y - 5 : 5 - y);
            const uint8_t* p = picture.at(x, y);
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(p[0], ring <= 4 ? 255 : 0);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[3], ring == 0 ? 255 : 0);  // alpha never changes
        }
    }
}

TEST(EdgeBleed, TheMeanOfTheKnownNeighboursRounded) {
    Picture picture(3, 1);
    picture.set(0, 0, 10, 20, 30, 255);
    picture.set(2, 0, 21, 40, 61, 128);
    bleed_edges(picture.pixels, 3, 1);
    const uint8_t* middle = picture.at(1, 0);
    EXPECT_EQ(middle[0], 16);  // (10 + 21 + 1) / 2
    EXPECT_EQ(middle[1], 30);
    EXPECT_EQ(middle[2], 46);  // (30 + 61 + 1) / 2
    EXPECT_EQ(middle[3], 0);
    // The opaque and half-clear pixels keep their colours.
    EXPECT_EQ(picture.at(2, 0)[0], 21);
}

TEST(EdgeBleed, OpaqueClearAndShortPicturesStayAsTheyAre) {
    Picture opaque(4, 4);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            opaque.set(x, y, static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40), 7, 255);
        }
    }
    const std::vector<uint8_t> before = opaque.pixels;
    bleed_edges(opaque.pixels, 4, 4);
    EXPECT_EQ(opaque.pixels, before);

    Picture clear(4, 4);
    clear.set(1, 1, 9, 9, 9, 0);  // a colour under alpha 0 with nothing known nearby
    const std::vector<uint8_t> clear_before = clear.pixels;
    bleed_edges(clear.pixels, 4, 4);
    EXPECT_EQ(clear.pixels, clear_before);

    Picture short_buffer(4, 4);
    short_buffer.set(0, 0, 255, 255, 255, 255);
    short_buffer.pixels.resize(4 * 4 * 4 - 1);
    const std::vector<uint8_t> short_before = short_buffer.pixels;
    bleed_edges(short_buffer.pixels, 4, 4);
    EXPECT_EQ(short_buffer.pixels, short_before);
    bleed_edges(short_buffer.pixels, 0, 4);
    EXPECT_EQ(short_buffer.pixels, short_before);
}

}  // namespace
}  // namespace tandra::render
