#include "output/window_fit/projector_fit.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

TEST(ProjectorFit, Table) {
    struct Case {
        uint32_t pw, ph, ww, wh;
        FittedSize fitted;
    };
    constexpr uint32_t big = 0xFFFF'FFFF;
    const Case cases[] = {
        {1920, 1080, 1000, 1000, {1000, 563}},
        {1920, 1080, 1920, 1080, {1920, 1080}},
        {1080, 1920, 1000, 1000, {563, 1000}},  // the window wider than the picture
        {1920, 1080, 0, 0, {1, 1}},             // window sides count as at least 1
        {1, 1000, 1000, 1, {1, 1}},             // never below 1
        {0, 0, 640, 360, {640, 360}},           // no size yet: fills the window
        {1920, 0, 640, 360, {640, 360}},
        {0, 0, 0, 0, {1, 1}},
        // In 32 bits 65536 x 65536 wraps to 0, and in 64 bits 2 x wh x pw can pass 2^64.
        {65536, 65536, 65536, 32768, {32768, 32768}},
        {big, big - 1, big, big, {big, big - 1}},
        {big - 1, big, big, big, {big - 1, big}},
        {big, 1, big, big, {big, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(projector_fit(c.pw, c.ph, c.ww, c.wh), c.fitted)
            << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh;
    }
}

}  // namespace
}  // namespace tandra
