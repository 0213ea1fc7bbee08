// References and their prepared templates: the mask from the transparency, flat pictures, the
// cache of sizes and its bound.

#include <gtest/gtest.h>

#include <cmath>

#include "detect/matcher/match_reference.h"
#include "tests/match_frames.h"

namespace tandra::detect {
namespace {

using testing::Frame;

TEST(MatchReference, TheMaskComesFromTheCoverage) {
    // Nearly transparent everywhere: no size ever has a template.
    Frame ghost = testing::noise_frame(20, 20, 3);
    for (size_t i = 3; i < ghost.rgba.size(); i += 4) {
        ghost.rgba[i] = 100;
    }
    auto faint = reference_from_pixels(ghost.view(), 20);
    for (size_t side : {3, 10, 20, 40}) {
        EXPECT_EQ(prepared_template(*faint, side, side), nullptr) << side;
    }
    // A transparent border: the mask leaves it out, so the template is not opaque.
    Frame framed = testing::noise_frame(12, 12, 4);
    for (uint32_t y = 0; y < 12; ++y) {
        for (uint32_t x = 0; x < 12; ++x) {
            if (x < 2 || y < 2 || x >= 10 || y >= 10) {
                framed.at(x, y)[3] = 0;
            }
        }
    }
    auto bordered = reference_from_pixels(framed.view(), 12);
    auto full = prepared_template(*bordered, 12, 12);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->opaque);
    EXPECT_EQ(full->count, 64.0f);
    EXPECT_EQ(full->weights[0], 0.0f);
    auto whole = reference_from_pixels(testing::noise_frame(12, 12, 4).view(), 12);
    EXPECT_TRUE(prepared_template(*whole, 12, 12)->opaque);
}

TEST(MatchReference, FourMaskPixelsAreTheLeastATemplateTakes) {
    // A 4x1 strip with one transparent pixel: three mask pixels, then four.
    Frame strip = testing::noise_frame(4, 1, 5);
    strip.at(0, 0)[0] = 0;
    strip.at(1, 0)[0] = 200;
    strip.at(2, 0)[0] = 40;
    strip.at(3, 0)[0] = 250;
    EXPECT_NE(prepared_template(*reference_from_pixels(strip.view(), 1), 4, 1), nullptr);
    strip.at(3, 0)[3] = 0;
    EXPECT_EQ(prepared_template(*reference_from_pixels(strip.view(), 1), 4, 1), nullptr);
}

TEST(MatchReference, ASolidPictureGivesFlatTemplates) {
    auto plain = reference_from_pixels(testing::solid(16, 16, 180).view(), 16);
    auto flat = prepared_template(*plain, 8, 8);
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->flat);
    EXPECT_EQ(flat->grey, std::vector<float>(64, 0.0f));
    EXPECT_EQ(flat->gradient, std::vector<float>(64, 0.0f));
    EXPECT_NEAR(flat->mean, 0.4564f, 1e-3);
}

TEST(MatchReference, TemplatesAreNormalisedInsideTheMask) {
    auto textured = reference_from_pixels(testing::noise_frame(24, 18, 6).view(), 18);
    auto t = prepared_template(*textured, 12, 9);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->flat);
    for (const std::vector<float>* plane : {&t->grey, &t->gradient}) {
        double sum = 0;
        double squares = 0;
        for (float v : *plane) {
            sum += v;
            squares += double{v} * v;
        }
        EXPECT_NEAR(sum, 0.0, 1e-4);
        EXPECT_NEAR(squares, 1.0, 1e-4);
    }
}

TEST(MatchReference, TheCacheKeepsEachSizeUntilItOverflows) {
    auto reference = reference_from_pixels(testing::noise_frame(40, 40, 7).view(), 0);
    EXPECT_EQ(reference->source_height, 1u);
    auto first = prepared_template(*reference, 10, 10);
    EXPECT_EQ(prepared_template(*reference, 10, 10), first);
    for (size_t w = 11; w < 11 + 64; ++w) {
        prepared_template(*reference, w, 10);  // 65 sizes in all
    }
    EXPECT_EQ(reference->templates.strict()->size(), 65u);
    // The next request empties the cache, even for a size it held.
    auto again = prepared_template(*reference, 10, 10);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(reference->templates.strict()->size(), 1u);
}

TEST(MatchReference, NormalisingNeedsFourPixelsAndSomeSpread) {
    const std::vector<float> values{1, 2, 3, 4, 5};
    EXPECT_FALSE(normalise_masked(values, std::vector<uint8_t>{1, 1, 1, 0, 0}));
    EXPECT_FALSE(normalise_masked(std::vector<float>(5, 2.0f), std::vector<uint8_t>(5, 1)));
    const auto out = normalise_masked(values, std::vector<uint8_t>{1, 1, 1, 1, 0});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 5u);
    EXPECT_NEAR((*out)[0], -1.5f / std::sqrt(5.0f), 1e-6);
    EXPECT_EQ((*out)[4], 0.0f);
    // The shorter input sets the length.
    EXPECT_EQ(normalise_masked(values, std::vector<uint8_t>{1, 1, 1, 1})->size(), 4u);
}

}  // namespace
}  // namespace tandra::detect
