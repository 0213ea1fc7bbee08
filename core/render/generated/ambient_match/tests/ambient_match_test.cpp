#include "render/generated/ambient_match/ambient_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::render {
namespace {

constexpr int64_t stored = std::numeric_limits<int64_t>::max();

Filter ambient(std::initializer_list<std::pair<const char*, Value>> values) {
    Filter filter;
    filter.type_id = "tandra.filter.ambient";
    for (const auto& [key, value] : values) {
        filter.props.values.insert_or_assign(key, value);
    }
    return filter;
}

TEST(AmbientSettings, DefaultsClampsAndWords) {
    EXPECT_EQ(read_ambient_settings(ambient({}), stored), AmbientMatchSettings{});
    const auto clamped =
        read_ambient_settings(ambient({{"ease", 0.0},
                                       {"strength", std::numeric_limits<double>::quiet_NaN()},
                                       {"ceiling", int64_t{5}},
                                       {"saturation", PropertyText{"0.1"}},
                                       {"blend", -std::numeric_limits<double>::infinity()}}),
                              stored);
    EXPECT_EQ(clamped.ease, 0.1f);
    EXPECT_EQ(clamped.strength, 0.6f);  // NaN takes the default
    EXPECT_EQ(clamped.ceiling, 1.0f);
    EXPECT_EQ(clamped.saturation, 0.6f);  // a text is no number
    EXPECT_EQ(clamped.blend, 0.25f);      // not finite
    EXPECT_EQ(read_ambient_settings(ambient({{"ease", 100.0}}), stored).ease, 60.0f);

    struct Case {
        Filter filter;
        bool vivid;
        bool by_position;
    };
    const std::vector<Case> cases = {
        {ambient({{"pick", PropertyEnum{"average"}}}), false, false},
        {ambient({{"pick", PropertyText{"average"}}}), false, false},
        {ambient({{"pick", PropertyEnum{"Average"}}}), true, false},
        {ambient({{"pick", int64_t{0}}}), true, false},
        {ambient({{"spread", PropertyText{"by_position"}}}), true, true},
        {ambient({{"spread", PropertyText{"by_position "}}}), true, false},
    };
    for (const Case& c : cases) {
        const auto s = read_ambient_settings(c.filter, stored);
        EXPECT_EQ(s.vivid, c.vivid);
        EXPECT_EQ(s.by_position, c.by_position);
    }
}

TEST(AmbientSettings, TheFollowList) {
    const Uuid a = *parse_uuid("11111111-1111-1111-1111-111111111111");
    const Uuid b = *parse_uuid("22222222-2222-2222-2222-222222222222");
    const auto listed = read_ambient_settings(
        ambient({{"follow", PropertyText{" " + uuid_text(a) + ", nonsense ," + uuid_text(b) + "," +
                                         uuid_text(a)}}}),
        stored);
    EXPECT_EQ(listed.follow, (std::vector<Uuid>{a, b}));
    EXPECT_EQ(ambient_follow_list(ambient({{"follow", PropertyNodeRef{b}}}).props),
              (std::vector<Uuid>{b}));
    EXPECT_TRUE(ambient_follow_list(ambient({{"follow", PropertyNodeRef{}}}).props).empty());
}

// A linear grey whose encoded value is `encoded`, fully covering.
AmbientSample grey(float encoded, float alpha = 1) {
    const float v = chat_overlay::srgb_to_linear(encoded) * alpha;
    return {v, v, v, alpha};
}

TEST(AmbientColour, SeeThroughAndBlackPicturesGiveNone) {
    EXPECT_FALSE(estimate_sample_color(std::vector<AmbientSample>(4, grey(0.5f, 0.001f)), true));
    // 9 % coverage: below a tenth of the sample count.
    std::vector<AmbientSample> sparse(100, AmbientSample{});
    for (int i = 0; i < 9; ++i) {
        sparse[i] = grey(0.5f);
    }
    EXPECT_FALSE(estimate_sample_color(sparse, true));
    sparse[9] = grey(0.5f);
    EXPECT_TRUE(estimate_sample_color(sparse, true));

    std::vector<AmbientSample> dark(16, grey(0.03f));
    EXPECT_FALSE(estimate_sample_color(dark, true));
    dark[3] = grey(0.1f);
    EXPECT_TRUE(estimate_sample_color(dark, true));
    EXPECT_FALSE(estimate_sample_color({}, true));
}

TEST(AmbientColour, VividLetsColouredPartsLead) {
    // Half the picture pure red, half mid grey.
    const float red = 1.0f;
    std::vector<AmbientSample> picture = {{red, 0, 0, 1}, grey(0.5f)};
    const auto vivid = estimate_sample_color(picture, true);
    const auto average = estimate_sample_color(picture, false);
    ASSERT_TRUE(vivid && average);
    const float g = chat_overlay::srgb_to_linear(0.5f);
    EXPECT_NEAR((*average)[0], (1 + g) / 2, 1e-6);
    EXPECT_NEAR((*average)[1], g / 2, 1e-6);
    EXPECT_GT((*vivid)[0] - (*vivid)[1], (*average)[0] - (*average)[1]);
    // Premultiplied samples are taken apart first: half-covered red is red.
    const auto half = estimate_sample_color(std::vector<AmbientSample>{{0.5f, 0, 0, 0.5f}}, true);
    EXPECT_NEAR((*half)[0], 1.0f, 1e-6);
}

TEST(AmbientTint, UnitLuminanceWithSaturationHeld) {
    EXPECT_FALSE(tint_from_colors({}, 0.6f));
    const std::vector<LinearColour> grey = {{0.2f, 0.2f, 0.2f}};
    const auto neutral = tint_from_colors(grey, 0.6f);
    ASSERT_TRUE(neutral);
    for (float c : *neutral) {
        EXPECT_NEAR(c, 1.0f, 1e-5);
    }
    const std::vector<LinearColour> black = {{0, 0, 0}};
    EXPECT_EQ(tint_from_colors(black, 0.6f), (LinearColour{1, 1, 1}));

    const std::vector<LinearColour> red = {{1, 0, 0}};
    const auto tint = tint_from_colors(red, 0.6f);
    ASSERT_TRUE(tint);
    // Encoded: red stays 1, green and blue at 0.4; then decoded and divided by the luminance.
    const float low = chat_overlay::srgb_to_linear(0.4f);
    const float y = 0.2126f + 0.7152f * low + 0.0722f * low;
    EXPECT_NEAR((*tint)[0], 1 / y, 1e-5);
    EXPECT_NEAR((*tint)[1], low / y, 1e-5);
    EXPECT_NEAR((*tint)[2], low / y, 1e-5);
}

TEST(AmbientSpread, NearestBoxesWeighMost) {
    EXPECT_TRUE(spread_weights(0, 0, {}, 10).empty());
    const std::vector<SpreadBox> overlapping = {{0, 0, 10, 10}, {5, 5, 20, 20}};
    const auto inside = spread_weights(7, 7, overlapping, 100);
    EXPECT_DOUBLE_EQ(inside[0], 0.5);
    EXPECT_DOUBLE_EQ(inside[1], 0.5);
    // A box 10 further away weighs e^-1 as much before normalising.
    const std::vector<SpreadBox> apart = {{0, 0, 1, 1}, {10.5, 0, 12, 1}};
    const auto w = spread_weights(0.5, 0.5, apart, 10);
    EXPECT_NEAR(w[1] / w[0], std::exp(-1.0), 1e-12);
    EXPECT_NEAR(w[0] + w[1], 1.0, 1e-12);
    // A falloff of 0 is taken as a millionth: the nearest alone.
    const auto sharp = spread_weights(0.5, 0.5, apart, 0);
    EXPECT_DOUBLE_EQ(sharp[0], 1.0);
    EXPECT_DOUBLE_EQ(sharp[1], 0.0);
}

TEST(AmbientMedian, TheUpperMiddle) {
    const std::vector<LinearColour> odd = {{3, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(channel_median(odd, 0), 2.0f);
    const std::vector<LinearColour> even = {{0, 4, 0}, {0, 1, 0}, {0, 3, 0}, {0, 2, 0}};
    EXPECT_EQ(channel_median(even, 1), 3.0f);
    std::vector<LinearColour> many;
    for (int i = 40; i > 0; --i) {
        many.push_back({0, 0, static_cast<float>(i)});
    }
    EXPECT_EQ(channel_median(many, 2), 21.0f);
}

TEST(AmbientMedian, ANanSortsLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> values;
        float median;
    };
    const Case cases[] = {
        {{nan, 1, 2}, 2},
        {{2, nan, 1, 3}, 3},
        {{-nan, 3, 1}, 1},
    };
    for (const Case& c : cases) {
        std::vector<LinearColour> samples;
        for (float v : c.values) {
            samples.push_back({v, 0, 0});
        }
        EXPECT_EQ(channel_median(samples, 0), c.median) << ::testing::PrintToString(c.values);
    }
}

}  // namespace
}  // namespace tandra::render
