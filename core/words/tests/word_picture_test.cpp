// Preparing the picture words are read from: the crop of the watched region, the text colour
// key, and the scale that brings the shorter side to 300 pixels within the reader's limit.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "words/word_picture.h"

namespace tandra::words {
namespace {

std::vector<uint8_t> gradient_frame(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = rgba.data() + (size_t{y} * w + x) * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 7;
        }
    }
    return rgba;
}

TEST(WordPicture, SizesOfCropsAndScales) {
    struct Case {
        uint32_t frame_w, frame_h;
        WordRegion region;
        uint32_t want_w, want_h;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1, 1}, 1920, 1080},  // whole frame, unscaled
        {200, 50, {0, 0, 1, 1}, 1200, 300},      // s = 6
        {1000, 100, {0, 0, 1, 1}, 2600, 260},    // s = 3, capped to 2.6
        {400, 300, {0, 0, 1, 1}, 400, 300},      // unscaled
        {4000, 3000, {0, 0, 1, 1}, 2600, 1950},  // s = 0.65
        {299, 600, {0, 0, 1, 1}, 300, 602},      // up by 300/299
        {300, 600, {0, 0, 1, 1}, 300, 600},      // unscaled
        {2601, 300, {0, 0, 1, 1}, 2601, 300},    // within 0.001 of 1 after the cap: unscaled
        {100, 50, {1.5, 0, 0.2, 1}, 52, 2600},   // outside: the last column, 1x50
        {100, 50, {0.25, 0, 0, 1}, 52, 2600},    // no width: one column
        {100, 50, {0.5, 0.5, -3, -3}, 300, 300}, // a negative size: one pixel
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame = gradient_frame(c.frame_w, c.frame_h);
        const auto picture = prepare_word_picture(frame, c.frame_w, c.frame_h, false, c.region,
                                                  std::nullopt, 0, 2600);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, c.want_w) << c.frame_w << "x" << c.frame_h << " " << c.region.w;
        EXPECT_EQ(picture->height, c.want_h) << c.frame_w << "x" << c.frame_h << " " << c.region.w;
        EXPECT_EQ(picture->pixels.size(), size_t{picture->width} * picture->height * 4);
    }
}

TEST(WordPicture, CopiesAsBgraWithOpaqueAlpha) {
    const std::vector<uint8_t> rgba = gradient_frame(320, 300);
    const auto picture =
        prepare_word_picture(rgba, 320, 300, false, {0, 0, 1, 1}, std::nullopt, 0, 2600);
    ASSERT_TRUE(picture);
    const uint8_t* p = picture->pixels.data() + (size_t{10} * 320 + 20) * 4;
    EXPECT_EQ(p[0], 30);  // blue: x + y
    EXPECT_EQ(p[1], 10);
    EXPECT_EQ(p[2], 20);
    EXPECT_EQ(p[3], 255);
    // The same pixels given blue first give the same picture.
    std::vector<uint8_t> bgra = rgba;
    for (size_t i = 0; i < bgra.size(); i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
    }
    EXPECT_EQ(prepare_word_picture(bgra, 320, 300, true, {0, 0, 1, 1}, std::nullopt, 0, 2600)
                  ->pixels,
              picture->pixels);
}

TEST(WordPicture, TheKeyMakesBlackTextOnWhite) {
    struct Case {
        std::array<uint8_t, 3> pixel;
        float tolerance;
        uint8_t want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{230, 240, 250}, 0.1f, 0},    // within 25 of white: text
        {{229, 255, 255}, 0.1f, 255},  // red 26 away: ground
        {{0, 0, 0}, 2.0f, 0},          // a tolerance above 1 counts as 1: everything is text
        {{254, 255, 255}, -1.0f, 255}, // below 0 counts as 0: only the key itself
        {{255, 255, 255}, -1.0f, 0},
        {{250, 255, 255}, nan, 255},   // not a number counts as 0
    };
    const auto white = TextColourKey::from_word(0xffffff01u);
    ASSERT_TRUE(white);
    EXPECT_FALSE(TextColourKey::from_word(0xffffff00u));
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame{c.pixel[0], c.pixel[1], c.pixel[2], 0};
        const auto picture =
            prepare_word_picture(frame, 1, 1, false, {0, 0, 1, 1}, white, c.tolerance, 1);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixels, (std::vector<uint8_t>{c.want, c.want, c.want, 255}))
            << int(c.pixel[0]) << " tolerance " << c.tolerance;
    }
}

TEST(WordPicture, EmptyFramesAndShortBuffersGiveNoPicture) {
    const std::vector<uint8_t> frame(4 * 4 * 4);
    EXPECT_FALSE(prepare_word_picture(frame, 0, 4, false, {}, std::nullopt, 0, 2600));
    EXPECT_FALSE(prepare_word_picture(std::span(frame).first(63), 4, 4, false, {}, std::nullopt,
                                      0, 2600));
    EXPECT_TRUE(prepare_word_picture(frame, 4, 4, false, {}, std::nullopt, 0, 2600));
}

}  // namespace
}  // namespace tandra::words
