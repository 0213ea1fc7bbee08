#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/generated/ambient_light/ambient_light.h"

namespace tandra::render {
namespace {

std::vector<AmbientSample> mix(size_t black, size_t white) {
    std::vector<AmbientSample> samples(black, AmbientSample{0, 0, 0, 1});
    samples.insert(samples.end(), white, AmbientSample{1, 1, 1, 1});
    return samples;
}

TEST(AmbientLight, UniformFramesAreNinetyPercentOneColour) {
    struct Case {
        const char* what;
        std::vector<AmbientSample> samples;
        bool uniform;
    };
    const Case cases[] = {
        {"95 % black, 5 % white", mix(95, 5), true},
        {"85 % black, 15 % white", mix(85, 15), false},
        {"nothing visible", {{1, 1, 1, 0}, {0, 0, 0, 0.0005f}}, true},
        {"no samples", {}, true},
        {"within 6/255 of the median", {{0.5f, 0.5f, 0.5f, 1}, {0.51f, 0.5f, 0.5f, 1}}, true},
        {"premultiplied halves are one colour", {{0.25f, 0, 0, 0.5f}, {0.5f, 0, 0, 1}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_uniform_frame(c.samples), c.uniform) << c.what;
    }
}

TEST(AmbientLight, MeanTintChangeComparesTheCommonSamplesInSrgb) {
    const std::vector<AmbientSample> black = mix(2, 0);
    const std::vector<AmbientSample> one_white = {{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    EXPECT_FLOAT_EQ(mean_tint_change(black, one_white), 0.5f);  // the third has no partner
    EXPECT_FLOAT_EQ(mean_tint_change({}, one_white), 0.0f);
    const std::vector<AmbientSample> negative = {{-1, 0, 0, 1}};
    const std::vector<AmbientSample> zero = {{0, 0, 0, 1}};
    EXPECT_FLOAT_EQ(mean_tint_change(negative, zero), 0.0f);
    const std::vector<AmbientSample> mid = {{0, 0.2140411f, 0, 1}};  // sRGB 0.5
    EXPECT_NEAR(mean_tint_change(mid, zero), 0.5f, 1e-4f);
}

TEST(AmbientLight, EasingShowsTheHueAtOnceAndFadesInTheStrength) {
    AmbientEase ease;
    const AmbientTarget red{true, 1, 0, 0};
    ease_ambient_colour(ease, red, 1000, 1.0f);
    EXPECT_EQ(ease.shown[0], 1.0f);
    EXPECT_EQ(ease.shown[3], 0.0f);  // the first step has no time
    ease_ambient_colour(ease, red, 2000, 1.0f);
    EXPECT_NEAR(ease.shown[3], 1 - std::exp(-3.0f), 1e-6f);  // 0.95 after one ease time
    EXPECT_EQ(ease.target.present, true);
    // Gone: the colour stays and only the strength fades; close enough snaps to the goal.
    ease_ambient_colour(ease, {}, 12000, 1.0f);
    EXPECT_EQ(ease.shown, (std::array<float, 4>{1, 0, 0, 0}));
}

// A clock that steps back is no time passed, not an age that wraps around.
TEST(AmbientLight, AClockSteppingBackMovesNothing) {
    AmbientEase ease;
    const AmbientTarget red{true, 1, 0, 0};
    ease_ambient_colour(ease, red, 5000, 1.0f);
    ease_ambient_colour(ease, red, 5500, 1.0f);
    const float strength = ease.shown[3];
    ASSERT_GT(strength, 0.0f);
    ASSERT_LT(strength, 1.0f);
    ease_ambient_colour(ease, red, 4000, 1.0f);
    EXPECT_EQ(ease.shown[3], strength);
    EXPECT_EQ(ease.last_ms, 4000u);
    // A tiny ease time is taken as 0.1 s.
    ease_ambient_colour(ease, red, 4100, 0.0f);
    EXPECT_NEAR(ease.shown[3], 1 - (1 - strength) * std::exp(-3.0f), 1e-5f);
}

TEST(AmbientLight, TintsArePackedIntoEightSlotsEach) {
    std::vector<AmbientTint> tints(9);
    for (size_t i = 0; i < tints.size(); ++i) {
        const auto f = static_cast<float>(i);
        tints[i] = {f, f + 0.5, 100.0 + f, 1e40, {f, 0.25f, 0.5f, 1}};  // beyond float
    }
    const auto block = pack_ambient_tints(tints);
    auto at = [&](size_t byte) {
        float v;
        std::memcpy(&v, block.data() + byte, 4);
        return v;
    };
    for (size_t i = 0; i < 8; ++i) {
        const auto f = static_cast<float>(i);
        EXPECT_EQ(at(16 * i), f);
        EXPECT_EQ(at(16 * i + 12), 1.0f);
        EXPECT_EQ(at(16 * (8 + i)), f);
        EXPECT_EQ(at(16 * (8 + i) + 4), f + 0.5f);
        EXPECT_EQ(at(16 * (8 + i) + 8), 100.0f + f);
        EXPECT_TRUE(std::isinf(at(16 * (8 + i) + 12)));
    }
    const auto none = pack_ambient_tints({});
    EXPECT_EQ(none, (std::array<uint8_t, ambient_tint_block_bytes>{}));
}

}  // namespace
}  // namespace tandra::render
