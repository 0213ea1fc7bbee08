#include "render/common/colour_ramps/colour_ramps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/common/colours/srgb.h"

namespace tandra::render {
namespace {

using Ramp = std::vector<RampColour>;

TEST(ColourRamps, RampsAreReadBetweenTheirStops) {
    const Ramp two{{0, 0, 0, 1}, {1, 0.5f, 0, 1}};
    EXPECT_EQ(ramp_sample(Ramp{}, 0.5f), (RampColour{0, 0, 0, 0}));
    EXPECT_EQ(ramp_sample(Ramp{{0.2f, 0.3f, 0.4f, 1}}, 0.9f), (RampColour{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(ramp_sample(two, 0.5f), (RampColour{0.5f, 0.25f, 0, 1}));
    EXPECT_EQ(ramp_sample(two, 1.0f), two[1]);  // the last stop, not past it
}

TEST(ColourRamps, AMorphHasTheLongerRampsStops) {
    const Ramp a{{0, 0, 0, 1}, {1, 1, 1, 1}};
    const Ramp b{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const Ramp at_start = gradient_morph(a, b, 0);
    EXPECT_EQ(at_start, (Ramp{{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}}));
    EXPECT_EQ(gradient_morph(a, b, 1), b);
    EXPECT_EQ(gradient_morph(a, b, 0.5f)[1], (RampColour{0.25f, 0.75f, 0.25f, 1}));
    EXPECT_EQ(gradient_morph(Ramp{{1, 1, 1, 1}}, Ramp{}, 0.5f), (Ramp{{0.5f, 0.5f, 0.5f, 0.5f}}));
}

TEST(ColourRamps, ConversionsAroundTheRamps) {
    const Ramp encoded = srgb_encode_colours(Ramp{{0.5f, -1, 0.002f, 0.3f}});
    EXPECT_NEAR(encoded[0][0], 0.7354f, 1e-4);
    EXPECT_EQ(encoded[0][1], 0.0f);
    EXPECT_FLOAT_EQ(encoded[0][2], 12.92f * 0.002f);
    EXPECT_EQ(encoded[0][3], 0.3f);
    const std::vector<json::Value> values{json::Value(150),     json::Value(-20),
                                          json::Value(25.5),    json::Value("text"),
                                          json::Value(nullptr), json::Value(uint64_t{40})};
    EXPECT_EQ(percent_fractions(values), (std::vector<float>{1, 0, 0.255f, 0.5f, 0.5f, 0.4f}));
    EXPECT_EQ(colour_function_args("10, 20 ,30 / 50%"),
              (std::vector<std::string_view>{"10", "20", "30", "50%"}));
    EXPECT_TRUE(colour_function_args(" , / ").empty());
}

}  // namespace
}  // namespace tandra::render
