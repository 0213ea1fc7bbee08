#include "render/common/conversions/half_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tandra::render {
namespace {

TEST(HalfFloat, RoundsSaturatesAndFlushesAsPacked) {
    struct Case {
        float value;
        uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.00005f, 0x0000},  // below the smallest normal half: flushed
        {-0.00005f, 0x8000},
        {70000.0f, 0x7BFF},
        {65504.0f, 0x7BFF},
        {-inf, 0xFBFF},
        {inf, 0x7BFF},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
        {-std::numeric_limits<float>::quiet_NaN(), 0x7E00},
        {1.0f + 0x1p-11f, 0x3C00},             // halfway, lowest kept bit 0: down to even
        {1.0f + 3 * 0x1p-11f, 0x3C02},         // halfway, lowest kept bit 1: up to even
        {1.0f + 0x1p-11f + 0x1p-20f, 0x3C01},  // above halfway
        {0x1p-14f, 0x0400},                    // the smallest normal half
        {0.5f, 0x3800},
        {65503.0f, 0x7BFF},  // rounds up onto the largest finite half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(half_float(c.value), c.half) << c.value;
    }
}

TEST(HalfFloat, BytesAreLowByteFirstInOrder) {
    std::vector<float> values{1.0f, -2.0f};
    EXPECT_EQ(half_float_bytes(values), (std::vector<uint8_t>{0x00, 0x3C, 0x00, 0xC0}));
    EXPECT_TRUE(half_float_bytes({}).empty());
}

}  // namespace
}  // namespace tandra::render
