#include "render/generated/neon_letters/neon_letters.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

struct Canvas {
    uint32_t width, height;
    std::vector<float> mask;
    Canvas(uint32_t w, uint32_t h) : width(w), height(h), mask(size_t{w} * h, 0.0f) {}
    void fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, float v = 1) {
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                mask[size_t{y} * width + x] = v;
            }
        }
    }
    NeonLetterMap build(bool join, bool one_piece = false) const {
        return build_neon_letter_map(mask, width, height, 0.5f, 0.0f, join, one_piece);
    }
    uint8_t letter(const NeonLetterMap& m, uint32_t x, uint32_t y) const {
        return m.rgba[(size_t{y} * width + x) * 4];
    }
};

TEST(NeonLetters, EmptyAndUnlitMasks) {
    const NeonLetterMap empty = build_neon_letter_map({}, 0, 5, 0.5f, 0, true, false);
    EXPECT_TRUE(empty.rgba.empty());
    EXPECT_EQ(empty.letter_count, 0u);
    EXPECT_EQ(empty.stroke_width, 1.0f);
    const NeonLetterMap dark = Canvas(4, 3).build(true);
    EXPECT_EQ(dark.letter_count, 0u);
    EXPECT_EQ(dark.stroke_width, 2.0f);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(dark.rgba[i * 4 + 3], 255);
        EXPECT_EQ(dark.rgba[i * 4], 0);
    }
}

TEST(NeonLetters, SpecksAreDroppedUnlessAlone) {
    Canvas lone(10, 10);
    lone.fill(2, 2, 4, 3);  // 2 pixels
    EXPECT_EQ(lone.build(true).letter_count, 1u);
    Canvas two(120, 120);
    two.fill(0, 0, 2, 1);        // 2 pixels
    two.fill(10, 10, 110, 110);  // 10000 pixels: the least area is 5
    const NeonLetterMap map = two.build(true);
    EXPECT_EQ(map.letter_count, 1u);
    EXPECT_EQ(map.letter_pixels[0], 10000u);  // nothing soft around it: no growth
}

TEST(NeonLetters, DotsJoinTheirStemsOnlyInText) {
    // "ij": two stems with a dot two rows above each.
    Canvas ij(20, 20);
    ij.fill(2, 2, 5, 5);
    ij.fill(2, 7, 5, 18);
    ij.fill(10, 2, 13, 5);
    ij.fill(10, 7, 13, 18);
    const NeonLetterMap text = ij.build(true);
    EXPECT_EQ(text.letter_count, 2u);
    EXPECT_EQ(ij.letter(text, 3, 3), ij.letter(text, 3, 10));
    EXPECT_EQ(ij.letter(text, 3, 3), 1);  // left to right
    EXPECT_EQ(ij.letter(text, 11, 10), 2);
    EXPECT_EQ(ij.build(false).letter_count, 4u);
    const NeonLetterMap one = ij.build(false, true);
    EXPECT_EQ(one.letter_count, 1u);
    EXPECT_EQ(ij.letter(one, 11, 3), 1);
}

TEST(NeonLetters, LinesAreNumberedTopToBottom) {
    Canvas two_lines(30, 30);
    two_lines.fill(20, 2, 25, 8);  // first line, right
    two_lines.fill(2, 2, 7, 8);    // first line, left
    two_lines.fill(2, 20, 7, 26);  // second line
    const NeonLetterMap map = two_lines.build(true);
    ASSERT_EQ(map.letter_count, 3u);
    EXPECT_EQ(two_lines.letter(map, 3, 3), 1);
    EXPECT_EQ(two_lines.letter(map, 21, 3), 2);
    EXPECT_EQ(two_lines.letter(map, 3, 21), 3);
    EXPECT_EQ(map.letter_boxes[2], (std::array<uint32_t, 4>{2, 20, 7, 26}));
}

TEST(NeonLetters, AtMost255Letters) {
    Canvas dots(300 * 4, 4);
    for (uint32_t i = 0; i < 300; ++i) {
        dots.fill(i * 4, 0, i * 4 + 2, i < 45 ? 2 : 3);  // the first 45 are the smallest
    }
    const NeonLetterMap map = dots.build(false);
    EXPECT_EQ(map.letter_count, 255u);
    EXPECT_NE(dots.letter(map, 0, 0), 0);  // merged into a kept neighbour, not dropped
}

TEST(NeonLetters, ABarsDistancesAndAcrossValues) {
    // A bar 6 rows thick, long enough that its middle is away from its ends.
    Canvas bar(60, 10);
    bar.fill(0, 2, 60, 8);
    const NeonLetterMap map = bar.build(true);
    EXPECT_EQ(map.stroke_width, 6.0f);
    std::vector<uint8_t> across;
    for (uint32_t y = 2; y < 8; ++y) {
        across.push_back(map.rgba[(size_t{y} * 60 + 30) * 4 + 1]);
    }
    EXPECT_EQ(across, (std::vector<uint8_t>{170, 85, 0, 0, 85, 170}));

    const std::vector<uint8_t> cells{1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<float> d = distance_field(cells, 3, 3);
    EXPECT_EQ(d[0], 1.0f);  // the outer ring counts as outside
    EXPECT_EQ(d[4], 2.0f);
}

TEST(NeonLetters, SoftEdgesAreClaimedUpToFourPixels) {
    Canvas soft(20, 3);
    soft.fill(0, 0, 3, 3);
    soft.fill(3, 0, 20, 3, 0.3f);  // soft but not solid
    const NeonLetterMap map = soft.build(true);
    EXPECT_EQ(soft.letter(map, 6, 1), 1);
    EXPECT_EQ(map.rgba[(20 + 6) * 4 + 1], 255);  // an edge pixel is all the way across
    EXPECT_EQ(soft.letter(map, 7, 1), 0);        // more than 4 away
}

TEST(NeonLetters, PicturesAreLitByTheirBrightestChannel) {
    // 2 x 1: an opaque fully lit pixel and a half-lit one.
    const std::vector<uint8_t> rgba{255, 0, 0, 255, 100, 100, 100, 255};
    const NeonLetterMap map = neon_letters_from_picture(rgba, 2, 1, 1.0f, false);
    EXPECT_EQ(map.letter_count, 1u);
    EXPECT_EQ(map.rgba[0], 1);
    EXPECT_EQ(map.rgba[4], 0);  // 100 / 255 is not above the half edge level
    const NeonLetterMap text = neon_letters_from_text(std::vector<uint8_t>(4 * 4, 255), 2, 2);
    EXPECT_EQ(text.letter_count, 1u);
}

}  // namespace
}  // namespace tandra::render
