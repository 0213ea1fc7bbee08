// A neon tube filter's light: steady unless it flickers; a flickering tube dips now and again,
// never below three quarters, each tube on its own pattern.

#include "render/frame/program/neon_filter_flicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tandra::clock {
namespace {

Filter tube(uint8_t id, std::optional<bool> flicker_on, std::optional<std::string> idle) {
    Filter filter;
    filter.id.bytes[15] = id;
    filter.type_id = "tandra.filter.neon";
    if (flicker_on) {
        filter.props.values.insert_or_assign("flicker_on", Value(*flicker_on));
    }
    if (idle) {
        filter.props.values.insert_or_assign("idle_flicker", Value(PropertyText{*idle}));
    }
    return filter;
}

// The light at every 5 ms over a minute.
std::vector<float> minute_of(const Filter& filter) {
    std::vector<float> out;
    for (int64_t t = 1'700'000'000'000; t < 1'700'000'060'000; t += 5) {
        out.push_back(neon_filter_flicker(filter, t));
    }
    return out;
}

TEST(NeonFilterFlicker, OnlyAFlickeringTubeDipsAndNeverBelowThreeQuarters) {
    struct Case {
        const char* name;
        std::optional<bool> flicker_on;
        std::optional<std::string> idle;
        bool dips;
    };
    const Case cases[] = {
        {"steady", std::nullopt, std::nullopt, false},
        {"flicker off", false, std::string("none"), false},
        {"flicker on", true, std::nullopt, true},
        {"occasional idle flicker", std::nullopt, std::string("occasional"), true},
        {"rare idle flicker", std::nullopt, std::string("rare"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> light = minute_of(tube(1, c.flicker_on, c.idle));
        const auto [least, most] = std::minmax_element(light.begin(), light.end());
        EXPECT_EQ(*most, 1.0f);
        EXPECT_GE(*least, 0.75f);
        EXPECT_EQ(*least < 1.0f, c.dips);
    }
}

TEST(NeonFilterFlicker, WithoutAFrameTimeEveryTubeIsSteady) {
    EXPECT_EQ(neon_filter_flicker(tube(1, true, std::nullopt), std::nullopt), 1.0f);
}

TEST(NeonFilterFlicker, TwoTubesFlickerOnTheirOwnPatterns) {
    EXPECT_EQ(minute_of(tube(1, true, std::nullopt)), minute_of(tube(1, true, std::nullopt)));
    EXPECT_NE(minute_of(tube(1, true, std::nullopt)), minute_of(tube(2, true, std::nullopt)));
}

}  // namespace
}  // namespace tandra::clock
