#include "render/common/audio_levels/audio_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tandra::render {
namespace {

constexpr float nan_level = std::numeric_limits<float>::quiet_NaN();

Uuid id(const char* text) {
    return *parse_uuid_opt(text);
}

const Uuid mic = id("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid music = id("7c9e6679-7425-40de-944b-e07fc1f90ae7");
const Uuid silent = id("16fd2706-8baf-433b-82eb-8c7fada847da");
const Uuid quiet = id("6ba7b810-9dad-11d1-80b4-00c04fd430c8");

TEST(AudioLevels, LevelsAreLookedUpByTheMetersKey) {
    EXPECT_EQ(meter_key(mic), "NodeId(0f8fad5b-d9cb-469f-a165-70867728950e)");
    const MeterLevels meters{{meter_key(mic), -20.0f},
                             {meter_key(music), -12.5f},
                             {meter_key(silent), nan_level},
                             {meter_key(quiet), -40.0f}};
    EXPECT_EQ(source_level(meters, music), -12.5f);
    EXPECT_FALSE(source_level(meters, id("00000000-0000-0000-0000-000000000001")));
    struct Case {
        const char* what;
        std::vector<Uuid> selection;
        std::optional<float> loudest;
    };
    const Case cases[] = {
        {"the loudest of two", {mic, music}, -12.5f},
        {"order does not matter", {music, mic}, -12.5f},
        {"a NaN first level gives way", {silent, quiet}, -40.0f},
        {"a NaN never beats a number", {quiet, silent}, -40.0f},
        {"nobody metered", {id("00000000-0000-0000-0000-000000000002")}, std::nullopt},
        {"no selection", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loudest_level(meters, c.selection), c.loudest) << c.what;
    }
    EXPECT_TRUE(std::isnan(*loudest_level(meters, std::vector<Uuid>{silent})));
}

TEST(AudioLevels, DecibelsMapToTheScaleTopingAtMinusSix) {
    struct Case {
        bool active;
        float level;
        double floor;
        float out;
    };
    const Case cases[] = {
        {true, -6.0f, -60, 1.0f},     {true, 0.0f, -60, 1.0f},      {true, -60.0f, -60, 0.0f},
        {true, -80.0f, -60, 0.0f},    {true, -33.0f, -60, 0.5f},    {false, -6.0f, -60, 0.0f},
        {true, nan_level, -60, 0.0f}, {true, -INFINITY, -60, 0.0f}, {true, -5.5f, -6, 0.5f},
        {true, -6.5f, -7, 0.5f},  // -6 - (-7) is below 1: divided by 1
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(normalize_level(c.active, c.level, c.floor), c.out)
            << c.level << " over " << c.floor;
    }
}

TEST(AudioLevels, SmoothingRisesAndFallsWithItsOwnTimes) {
    EXPECT_NEAR(smooth_level(0, 1, 100, 100, 1000), 1 - std::exp(-1.0), 1e-6);  // about 0.632
    EXPECT_NEAR(smooth_level(1, 0, 100, 100, 1000), std::exp(-0.1), 1e-6);
    EXPECT_EQ(smooth_level(0.9995f, 1, 0.1, 100, 100), 1.0f);  // within 0.001: the target
    EXPECT_EQ(smooth_level(0.5f, 1, -50, 100, 100), 0.5f);     // time never runs back
    EXPECT_EQ(smooth_level(0, 1, 100, 0, 0), 1.0f);            // at least 1 ms
}

TEST(AudioLevels, TheSettingRisesWithTheLevelUpToItsLimit) {
    struct Case {
        const char* what;
        double value;
        LevelFollowing settings;
        float level;
        double out;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"half the value plus the lift", 10, {4, 100, 0.5}, 0.5f, 7},
        {"up to the limit", 10, {40, 12, 0.5}, 1.0f, 12},
        {"a limit below the base leaves the base", 10, {40, 2, 1}, 1.0f, 10},
        {"share and level within 0..1", 10, {4, 100, 3}, 2.0f, 14},
        {"a negative value and gain count as 0", -5, {-4, 100, 1}, 1.0f, 0},
        {"a NaN limit counts as the base", 10, {4, nan, 1}, 1.0f, 10},
        {"a NaN level gives the cap", 10, {4, 20, 1}, nan_level, 20},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(level_response(c.value, c.settings, c.level), c.out) << c.what;
    }
}

}  // namespace
}  // namespace tandra::render
