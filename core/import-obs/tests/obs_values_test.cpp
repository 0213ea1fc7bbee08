// Colours and frame rates of an OBS collection written as the studio shows them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "import-obs/obs_values.h"

namespace tandra {
namespace {

TEST(ObsValues, ColoursAreHeldRoundedAndWrittenInLowerCase) {
    struct Case {
        std::array<float, 4> rgba;
        std::string_view hex;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{{1, 0, 0, 1}, "#ff0000ff"}, Case{{0.5f, 0.5f, 0.5f, 0}, "#80808000"},
                          Case{{2, -1, nan, 0.1f}, "#ff00001a"},
                          Case{{0.998f, 0.002f, 0.0039f, 1}, "#fe0101ff"}}) {
        EXPECT_EQ(color_to_hex(c.rgba), c.hex);
    }
}

TEST(ObsValues, FrameRatesLoseTrailingZerosAndPoint) {
    struct Case {
        double fps;
        std::string_view text;
    };
    for (const Case& c : {Case{30, "30"}, Case{29.97002997, "29.97"}, Case{23.976, "23.98"},
                          Case{59.94, "59.94"}, Case{12.5, "12.5"}, Case{120, "120"},
                          Case{0, "0"}}) {
        EXPECT_EQ(fps_text(c.fps), c.text) << c.fps;
    }
}

}  // namespace
}  // namespace tandra
