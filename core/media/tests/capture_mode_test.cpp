#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "media/capture_mode.h"

namespace tandra {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

CaptureMode mode(double fps, uint32_t width, uint32_t height) {
    return CaptureMode{"nv12", capture_rates::Any{}, fps, width, height};
}

std::vector<const CaptureMode*> addresses(const ModeRefs& refs) {
    std::vector<const CaptureMode*> out;
    for (const CaptureMode& m : refs) {
        out.push_back(&m);
    }
    return out;
}

TEST(CaptureModeRates, UsableRatesKeepPositiveRatesUpToTheModesOwnWithSlack) {
    struct Case {
        std::vector<double> offered;
        double fps;
        std::vector<double> want;
    };
    const Case cases[] = {
        {{15, 30.005, 30.02, 0}, 30, {15, 30.005, 30}},
        {{0.005, 0.01, 0.02, -1}, 0, {0.005, 0.01}},
        {{nan, 25}, nan, {}},  // no rate passes a NaN bound, nor is a NaN kept
        {{}, 60, {60}},
    };
    for (const Case& c : cases) {
        CaptureMode m = mode(c.fps, 1920, 1080);
        EXPECT_EQ(usable_rates(c.offered, m), c.want) << "fps " << c.fps;
    }
}

TEST(CaptureModeRates, ModeListsBorrowTheModesThatPassInOrder) {
    const std::vector<CaptureMode> modes = {
        mode(30, 1920, 1080), mode(0, 1920, 1080), mode(60, 1920, 720),
        mode(nan, 1920, 1080), mode(25, 0, 1080),  mode(60, 1280, 720),
    };
    const auto at = [&](std::initializer_list<size_t> indexes) {
        std::vector<const CaptureMode*> out;
        for (size_t i : indexes) {
            out.push_back(&modes[i]);
        }
        return out;
    };
    EXPECT_EQ(addresses(modes_with_rate_and_size(modes, std::nullopt)), at({0, 2, 4, 5}));
    // A mode matching in width only is dropped.
    EXPECT_EQ(addresses(modes_with_rate_and_size(modes, WantedSize{1920, 1080})), at({0}));
    EXPECT_EQ(addresses(modes_with_rate_and_size(modes, WantedSize{1280, 720})), at({5}));
    EXPECT_EQ(addresses(usable_modes(modes)), at({0, 2, 5}));
}

TEST(CaptureModeRates, NearestAndSmallestRates) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    const std::vector<double> around30 = {30.2, 29.97, 30.0};
    const Case cases[] = {
        {"nearest wins over the start", nearest_rate_within(around30, 30, 29.97), 30.0},
        {"all too far leaves the start", nearest_rate_within({{30.5, 31, 28}}, 30, 24), 24},
        {"equally near: the earlier", nearest_rate_within({{29.9, 30.1}}, 30, 0), 29.9},
        {"smallest above the bound", smallest_rate_above({{60, 50, 59.94}}, 30, 60), 50},
        {"nothing above leaves the start", smallest_rate_above({{30, 25}}, 30, 99), 99},
        {"a NaN start is beaten", smallest_rate_above({{45, nan}}, 30, nan), 45},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST(CaptureModeRates, AnyRateTests) {
    EXPECT_TRUE(any_rate_above({{10, 31}}, 30));
    EXPECT_FALSE(any_rate_above({{30, nan}}, 30));
    EXPECT_TRUE(any_rate_near({{20, 29.6}}, 30));
    EXPECT_FALSE(any_rate_near({{29.5, 30.5, nan}}, 30));
    EXPECT_FALSE(any_rate_near({}, 30));
}

}  // namespace
}  // namespace tandra
