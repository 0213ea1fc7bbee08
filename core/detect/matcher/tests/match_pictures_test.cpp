// Grey pictures: luminance of 8-bit pixels, area resampling, edge strength and the window sums
// the match scores are formed from.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "detect/matcher/match_pictures.h"

namespace tandra::detect {
namespace {

std::vector<uint8_t> pixels_of(std::initializer_list<std::array<uint8_t, 4>> list) {
    std::vector<uint8_t> bytes;
    for (const auto& p : list) {
        bytes.insert(bytes.end(), p.begin(), p.end());
    }
    return bytes;
}

TEST(MatchPictures, LuminanceOfTypicalPixels) {
    struct Case {
        std::array<uint8_t, 4> pixel;
        bool bgra;
        float expected;
    };
    const Case cases[] = {
        {{255, 255, 255, 0}, false, 1.0f},  // alpha is not looked at
        {{0, 0, 0, 255}, false, 0.0f},
        {{128, 128, 128, 255}, false, 0.2159f},
        {{255, 0, 0, 255}, false, 0.2126f},  // red in byte 0
        {{255, 0, 0, 255}, true, 0.0722f},   // blue in byte 0
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = pixels_of({c.pixel});
        const GreyPicture grey = grey_from_region({bytes, 1, 1, c.bgra}, 0, 0, 1, 1, 1, 1);
        EXPECT_NEAR(grey.values[0], c.expected, 1e-4) << int(c.pixel[0]) << " bgra " << c.bgra;
    }
    EXPECT_EQ(srgb_to_linear()[255], 1.0f);
}

TEST(MatchPictures, AreaResamplingCoversOverlappingBlocks) {
    // Two rows to three: {0}, {0, 1}, {1}.
    const GreyPicture two_rows(1, 2, {1.0f, 3.0f});
    const GreyPicture three = resize_area(two_rows, 1, 3);
    EXPECT_EQ(three.values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    // Shrinking averages whole blocks; a zero side counts as one.
    const GreyPicture square(2, 2, {1, 2, 3, 6});
    EXPECT_EQ(resize_area(square, 1, 1).values, std::vector<float>{3.0f});
    const GreyPicture none = resize_area(square, 0, 0);
    EXPECT_EQ(none.width, 1u);
    EXPECT_EQ(none.height, 1u);
    // From a frame region: the right half of a black-and-white frame.
    const std::vector<uint8_t> frame = pixels_of({{0, 0, 0, 255}, {255, 255, 255, 255}});
    EXPECT_EQ(grey_from_region({frame, 2, 1, false}, 1, 0, 1, 1, 2, 2).values,
              (std::vector<float>{1, 1, 1, 1}));
}

TEST(MatchPictures, SobelRepeatsTheBorder) {
    // One pixel wide: both horizontal neighbours are the pixel itself, so only gy is left.
    const GreyPicture column(1, 3, {0, 1, 2});
    const GreyPicture edges = sobel_magnitude(column);
    EXPECT_EQ(edges.values, (std::vector<float>{4, 8, 4}));
    const GreyPicture row(3, 1, {0, 1, 2});
    EXPECT_EQ(sobel_magnitude(row).values, (std::vector<float>{4, 8, 4}));
    const GreyPicture flat(3, 3, std::vector<float>(9, 0.5f));
    EXPECT_EQ(sobel_magnitude(flat).values, std::vector<float>(9, 0.0f));
}

struct Plane {
    std::vector<float> values;
    std::vector<float> weights;
    TemplatePlane view(size_t w, size_t h, bool opaque) const {
        float count = 0;
        float sum = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            count += weights[i];
            sum += values[i];
        }
        return {values, weights, w, h, count, opaque, sum};
    }
};

TEST(MatchPictures, OpaqueAndMaskedSumsAgree) {
    std::vector<float> texture(8 * 6);
    for (size_t i = 0; i < texture.size(); ++i) {
        texture[i] = static_cast<float>((i * 37) % 11) / 10.0f;
    }
    const GreyPicture picture(8, 6, texture);
    const Plane plane{{0.3f, -0.1f, 0.2f, -0.4f, 0.5f, -0.5f, 0.1f, 0.0f, -0.1f},
                      std::vector<float>(9, 1.0f)};
    const WindowSums opaque = window_sums(plane.view(3, 3, true), picture, 2, 1);
    EXPECT_TRUE(picture.has_integrals());
    const GreyPicture again(8, 6, texture);
    const WindowSums masked = window_sums(plane.view(3, 3, false), again, 2, 1);
    EXPECT_FALSE(again.has_integrals());
    EXPECT_NEAR(opaque.spread, masked.spread, 1e-5);
    EXPECT_NEAR(opaque.cross, masked.cross, 1e-5);
    EXPECT_NEAR(opaque.sum, masked.sum, 1e-5);
    // The masked-out pixel changes nothing however bright it is.
    Plane holed = plane;
    holed.values[4] = 0;
    holed.weights[4] = 0;
    std::vector<float> brighter = texture;
    brighter[2 * 8 + 3] = 100;  // the window's centre
    const WindowSums a = window_sums(holed.view(3, 3, false), picture, 2, 1);
    const WindowSums b = window_sums(holed.view(3, 3, false), GreyPicture(8, 6, brighter), 2, 1);
    EXPECT_FLOAT_EQ(a.spread, b.spread);
    EXPECT_FLOAT_EQ(a.cross, b.cross);
}

TEST(MatchPictures, AUniformWindowHasNoSpread) {
    const GreyPicture uniform(64, 64, std::vector<float>(64 * 64, 0.7137f));
    const Plane plane{std::vector<float>(256, 0.01f), std::vector<float>(256, 1.0f)};
    for (bool opaque : {true, false}) {
        const WindowSums sums = window_sums(plane.view(16, 16, opaque), uniform, 40, 3);
        EXPECT_GE(sums.spread, 0.0f) << opaque;
        // Summed in 32 bits over 256 pixels: a rounding's worth of spread, never below zero.
        EXPECT_NEAR(sums.spread, 0.0f, 1e-3) << opaque;
        EXPECT_NEAR(sums.sum, 256 * 0.7137f, 1e-3) << opaque;
        EXPECT_NEAR(sums.cross, 0.0f, 1e-4) << opaque;
    }
}

}  // namespace
}  // namespace tandra::detect
