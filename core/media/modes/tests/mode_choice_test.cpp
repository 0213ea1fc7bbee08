#include <gtest/gtest.h>

#include <cmath>

#include "media/modes/mode_choice.h"

namespace tandra {
namespace {

CaptureMode fixed(uint32_t width, uint32_t height, double fps, std::string format = "NV12") {
    return CaptureMode{std::move(format), capture_rates::Any{}, fps, width, height};
}

CaptureMode ranged(uint32_t width, uint32_t height, double lowest, double fps) {
    return CaptureMode{"NV12", capture_rates::Range{lowest}, fps, width, height};
}

CaptureMode listed(uint32_t width, uint32_t height, std::vector<double> rates, double fps) {
    return CaptureMode{"NV12", capture_rates::List{std::move(rates)}, fps, width, height};
}

TEST(WantedMode, SizeAndRateTexts) {
    for (const char* text : {"1920x1080", "  1920 \u00D7 1080 ", "1920X1080", "+1920x1080"}) {
        const WantedMode request = parse_wanted_mode(text, "30");
        ASSERT_TRUE(request.size) << text;
        EXPECT_EQ(request.size->width, 1920u);
        EXPECT_EQ(request.size->height, 1080u);
        EXPECT_EQ(request.rate, 30.0);
    }
    for (const char* text : {"0x1080", "1920x", "1920"}) {
        EXPECT_FALSE(parse_wanted_mode(text, "").size) << text;
    }
    for (const char* rate : {"auto", "0", "-30", "inf", ""}) {
        EXPECT_FALSE(parse_wanted_mode("", rate).rate) << rate;
    }
}

TEST(ModeRates, ARangeOffersTheStandardRatesWithin) {
    EXPECT_EQ(mode_rates(ranged(640, 480, 5, 30)),
              (std::vector<double>{30, 25, 24, 20, 15, 10, 5}));
    EXPECT_EQ(mode_rates(listed(640, 480, {30, 60.004, 15, 15.005}, 60)),
              (std::vector<double>{60.004, 30, 15.005}));  // near rates: the higher stays
}

TEST(RateChoices, NativeRatesThenDroppedFrameRates) {
    const auto choices = rate_choices({listed(1920, 1080, {60}, 60)}, std::nullopt);
    ASSERT_EQ(choices.size(), 8u);
    EXPECT_EQ(choices[0].fps, 60);
    EXPECT_TRUE(choices[0].native);
    for (size_t i = 1; i < choices.size(); ++i) {
        EXPECT_FALSE(choices[i].native);
        EXPECT_EQ(choices[i].from, 60);
    }
    EXPECT_EQ(choices[1].fps, 50);
    EXPECT_EQ(choices.back().fps, 10);
    const auto top55 = rate_choices({fixed(1280, 720, 55)}, std::nullopt);
    EXPECT_EQ(top55[1].fps, 30);  // no 50: 50 x 1.15 is above 55
}

TEST(RateForMode, ByKindOfRates) {
    EXPECT_EQ(rate_for_mode(ranged(640, 480, 5, 60), 30), 30);
    EXPECT_EQ(rate_for_mode(listed(640, 480, {60}, 60), 30), 60);
    EXPECT_EQ(rate_for_mode(fixed(640, 480, 30), 25), 25);
    EXPECT_EQ(rate_for_mode(fixed(640, 480, 30), NAN), 30);
    EXPECT_EQ(rate_for_mode(ranged(640, 480, 10, 60), 3), 10);
    EXPECT_EQ(rate_for_mode(listed(640, 480, {15, 24, 30}, 30), 20), 24);
    EXPECT_TRUE(mode_supports_rate(listed(640, 480, {15}, 30), 15.4));
    EXPECT_FALSE(mode_supports_rate(listed(640, 480, {15}, 30), 20));
    EXPECT_FALSE(mode_supports_rate(fixed(640, 480, 30), 31));
}

TEST(ModeAttempts, OnTheCanvasAFasterModeIsTriedAtTheCanvasRateFirstAndAgainLast) {
    const auto attempts = order_mode_attempts({fixed(1920, 1080, 60), fixed(1280, 720, 30)}, {},
                                              30, 1920, 1080);
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].width, 1920u);
    EXPECT_EQ(attempts[0].rate, 30);
    EXPECT_EQ(attempts[1].width, 1280u);
    EXPECT_EQ(attempts[2].width, 1920u);
    EXPECT_EQ(attempts[2].rate, 60);
}

TEST(ModeAttempts, CanvasRulesAndTheLargeModeLimit) {
    const auto on_canvas = order_mode_attempts(
        {fixed(1280, 720, 30), fixed(3840, 2160, 30), fixed(1920, 1080, 30)}, {}, 30, 1920, 1080);
    ASSERT_EQ(on_canvas.size(), 3u);
    EXPECT_EQ(on_canvas[0].width, 1920u);
    EXPECT_EQ(on_canvas[1].width, 3840u);
    EXPECT_EQ(on_canvas[2].width, 1280u);
    const auto large = order_mode_attempts({fixed(4096, 2160, 30), fixed(3840, 2160, 30)}, {}, 30,
                                           0, 0);
    EXPECT_EQ(large[0].width, 3840u);
}

TEST(ModeAttempts, AWantedRateAsksEachModeForItsNearestRate) {
    const WantedMode request{.rate = 30.0, .size = WantedSize{1920, 1080}};
    const auto attempts = order_mode_attempts(
        {listed(1920, 1080, {60}, 60), ranged(1920, 1080, 5, 60)}, request, 60, 1920, 1080);
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].rate, 30);  // the range supports 30
    EXPECT_TRUE(std::holds_alternative<capture_rates::Range>(attempts[0].rates));
    EXPECT_EQ(attempts[1].rate, 60);
}

TEST(ModeAttempts, SameAttempts) {
    EXPECT_TRUE(same_attempt(fixed(640, 480, 30), fixed(640, 480, 30)));
    EXPECT_FALSE(same_attempt(fixed(640, 480, NAN), fixed(640, 480, NAN)));
    EXPECT_FALSE(same_attempt(ranged(640, 480, 5, 30), ranged(640, 480, 10, 30)));
    EXPECT_FALSE(same_attempt(listed(640, 480, {15}, 30), fixed(640, 480, 30)));
}

}  // namespace
}  // namespace tandra
