#include "ffi/projectors/projector_fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace tandra {
namespace {

TEST(FitProjectorPicture, KeepsThePicturesShapeInsideTheWindowRoundedHalfUp) {
    constexpr uint32_t most = std::numeric_limits<uint32_t>::max();
    struct Case {
        const char* name;
        uint32_t pw, ph, ww, wh;
        std::pair<uint32_t, uint32_t> fitted;
    };
    const Case cases[] = {
        {"a square window takes the width", 1920, 1080, 1000, 1000, {1000, 563}},
        {"a wide window takes the height", 1920, 1080, 3000, 1000, {1778, 1000}},
        {"the same shape fills the window", 1920, 1080, 64, 36, {64, 36}},
        {"a thin window keeps one pixel", 1920, 1080, 1, 1000, {1, 1}},
        {"a window side of 0 counts as 1", 1920, 1080, 0, 0, {1, 1}},
        {"a picture of no size fills the window", 0, 1080, 640, 360, {640, 360}},
        {"a small picture grows to the window", 64, 48, 32, 36, {32, 24}},
        {"a half rounds up on the width", 2, 4, 1000, 3, {2, 3}},   // 1.5 -> 2
        {"a half rounds up on the height", 4, 3, 2, 1000, {2, 2}},  // 1.5 -> 2
        {"the largest sides do not wrap", most, most, most, 1, {1, 1}},
        {"the largest window around a tall picture", 1, most, most, most, {1, most}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_projector_picture(c.pw, c.ph, c.ww, c.wh), c.fitted) << c.name;
    }
}

}  // namespace
}  // namespace tandra
