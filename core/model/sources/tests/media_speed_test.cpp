// The playback speed of a media source: its own "speed", else its OBS Studio style settings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/sources/media_speed.h"

namespace tandra {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(MediaSpeed, FactorRuleClampsUsableFactorsAndOtherwiseGivesOne) {
    const std::pair<double, double> cases[] = {
        {1, 1},   {2, 2},       {0.5, 0.5}, {0.1, 0.25},    {10, 4},
        {4, 4},   {0.25, 0.25}, {0, 1},     {-0.0, 1},      {-2, 1},
        {nan, 1}, {inf, 1},     {-inf, 1},  {5e-324, 0.25}, {1e308, 4},
    };
    for (const auto& [factor, clamped] : cases) {
        EXPECT_EQ(clamp_speed_factor(factor), clamped) << factor;
    }
    EXPECT_EQ(speed_factor_from_percent(50), 0.5);
    EXPECT_EQ(speed_factor_from_percent(1000), 4.0);
    EXPECT_EQ(speed_factor_from_percent(-50), 1.0);
    EXPECT_EQ(speed_factor_from_percent(nan), 1.0);
}

Value obs_settings(const char* json_text) {
    auto parsed = json::parse_json_value(json_text);
    EXPECT_TRUE(parsed) << json_text;
    return Value(PropertyOpaque{parsed ? *parsed : json::Value()});
}

TEST(MediaSpeed, OwnNumericSpeedDecidesAlone) {
    const std::pair<Value, double> cases[] = {
        {Value(int64_t{2}), 2.0},  {Value(int64_t{10}), 4.0}, {Value(int64_t{0}), 1.0},
        {Value(int64_t{-3}), 1.0}, {Value(0.1), 0.25},        {Value(1.5), 1.5},
        {Value(nan), 1.0},  // a float "speed" ends the look-up even when unusable
    };
    for (const auto& [speed, factor] : cases) {
        SCOPED_TRACE(json::to_compact(speed).value_or("?"));
        PropertyMap props{{"speed", speed},
                          {"obs_settings", obs_settings(R"({"speed_percent":50})")}};
        EXPECT_EQ(media_speed_factor(props), factor);
    }
}

TEST(MediaSpeed, OtherwiseTheObsSpeedPercentDecides) {
    const std::pair<const char*, double> cases[] = {
        {R"({"speed_percent":50})", 0.5},
        {R"({"speed_percent":1000})", 4.0},
        {R"({"speed_percent":-50})", 1.0},
        {R"({"speed_percent":"50"})", 1.0},
        {R"({"speed_percent":12.5,"other":true})", 0.25},
        {R"({"speed_percent":150.0})", 1.5},
        {R"({"speed_percent":1e308})", 4.0},
        {R"({})", 1.0},
        {R"([50])", 1.0},
        {"50", 1.0},
    };
    for (const auto& [settings, factor] : cases) {
        SCOPED_TRACE(settings);
        PropertyMap props{{"speed", Value(PropertyText{"2"})},
                          {"obs_settings", obs_settings(settings)}};
        EXPECT_EQ(media_speed_factor(props), factor);
    }
    EXPECT_EQ(media_speed_factor(PropertyMap{}), 1.0);
    // Names compare byte for byte, and the settings must be of the opaque kind.
    EXPECT_EQ(media_speed_factor(PropertyMap{{"Speed", Value(int64_t{2})}}), 1.0);
    EXPECT_EQ(media_speed_factor(
                  PropertyMap{{"obs_settings", Value(PropertyText{R"({"speed_percent":50})"})}}),
              1.0);
}

}  // namespace
}  // namespace tandra
