#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "render/generated/ambient_sampling/ambient_sampling.h"

namespace tandra::render {
namespace {

TEST(AmbientSampling, AnIdIsDueEvery200MillisecondsUnlessItsGridIsBusy) {
    struct Case {
        const char* name;
        std::optional<int64_t> last;
        int64_t now;
        bool pending, queued, due;
    };
    const Case cases[] = {
        {"never sampled", std::nullopt, 1000, false, false, true},
        {"199 ms later", 1000, 1199, false, false, false},
        {"200 ms later", 1000, 1200, false, false, true},
        {"the clock went back", 1000, 900, false, false, true},
        {"its mapping is pending", std::nullopt, 1000, true, false, false},
        {"queued this tick", 1000, 5000, false, true, false},
        {"far apart at the ends of the range", std::numeric_limits<int64_t>::min(),
         std::numeric_limits<int64_t>::max(), false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ambient_due(c.last, c.now, c.pending, c.queued), c.due) << c.name;
    }
}

TEST(AmbientSampling, TheGridBlockHasItsFixedLayout) {
    const FilterParams p = ambient_grid_params(640, 360, 1);
    std::array<float, 32> floats{};
    std::memcpy(floats.data(), &p, sizeof(p));
    const std::array<float, 32> expected = {
        15, 1, 1.0f / 640, 1.0f / 360, 0.125f, 0.125f, 16, 0, 0, 0, 0, 0, 1, 0, 0, 0,
        1,  0, 0,          0,          0,      1,      0,  0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(floats, expected);
    EXPECT_EQ(ambient_grid_params(0, 0, 0).a[2], 1.0f);  // no division by 0
}

TEST(AmbientSampling, AColourLayersGridIsItsLinearPremultipliedColour) {
    const AmbientGrid grey = colour_layer_grid(AmbientColour{0.5f, 0.04f, 1.0f, 2.0f});
    const float half = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    for (const AmbientColour& cell : grey) {
        EXPECT_FLOAT_EQ(cell[0], half);
        EXPECT_FLOAT_EQ(cell[1], 0.04f / 12.92f);
        EXPECT_FLOAT_EQ(cell[2], 1.0f);
        EXPECT_EQ(cell[3], 1.0f);  // alpha clamped
    }
    const AmbientGrid faint = colour_layer_grid(AmbientColour{1, 1, 1, 0.25f});
    EXPECT_EQ(faint[63], (AmbientColour{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(colour_layer_grid(std::nullopt)[0], (AmbientColour{1, 1, 1, 1}));
}

TEST(AmbientSampling, ThumbnailsAre72HighAndAtMost288Wide) {
    struct Case {
        double aspect;
        uint32_t width;
    };
    const Case cases[] = {{16.0 / 9, 128}, {1, 72},           {9.0 / 16, 41}, {10, 288},
                          {0, 1},          {std::nan(""), 1}, {1e300, 288},   {-2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ambient_thumbnail_size(c.aspect), (std::array<uint32_t, 2>{c.width, 72}))
            << c.aspect;
    }
}

}  // namespace
}  // namespace tandra::render
