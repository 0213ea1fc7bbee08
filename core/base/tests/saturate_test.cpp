#include "base/saturate.h"
#include "base/saturating_to_int.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra {
namespace {

constexpr int64_t max = std::numeric_limits<int64_t>::max();
constexpr int64_t min = std::numeric_limits<int64_t>::min();

TEST(Saturate, ClampsAtBothEndsAndIsExactInside) {
    struct Case {
        int64_t a, b, sum, difference, product;
    };
    const Case cases[] = {
        {2, 3, 5, -1, 6},
        {max, 1, max, max - 1, max},
        {min, -1, min, min + 1, max},
        {min, 1, min + 1, min, min},
        {max, max, max, 0, max},
        {min, min, min, 0, max},
        {max, -1, max - 1, max, -max},
        {-1, min, min, max, max},
        {0, min, min, max, 0},
        {max / 2 + 1, 2, max / 2 + 3, max / 2 - 1, max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(saturating_add(c.a, c.b), c.sum);
        EXPECT_EQ(saturating_sub(c.a, c.b), c.difference);
        EXPECT_EQ(saturating_mul(c.a, c.b), c.product);
    }
    EXPECT_EQ(saturating_from_u64(std::numeric_limits<uint64_t>::max()), max);
    EXPECT_EQ(saturating_from_u64(42), 42);
}

TEST(Saturate, SettingsNumbersBecomeIntegersWithoutUndefinedCasts) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int32_t as_int;
        uint32_t as_unsigned;
        int64_t as_int64;
    };
    const Case cases[] = {
        {nan, 7, 7, 7},
        {inf, 7, 7, 7},
        {-inf, 7, 7, 7},
        {1920.75, 1920, 1920, 1920},
        {-3.9, -3, 0, -3},
        {-0.5, 0, 0, 0},
        {3e9, std::numeric_limits<int32_t>::max(), 3000000000u, 3000000000},
        {-3e9, std::numeric_limits<int32_t>::min(), 0, -3000000000},
        {1e300, std::numeric_limits<int32_t>::max(), std::numeric_limits<uint32_t>::max(), max},
        {-1e300, std::numeric_limits<int32_t>::min(), 0, min},
        {9223372036854775808.0, std::numeric_limits<int32_t>::max(),
         std::numeric_limits<uint32_t>::max(), max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v);
        EXPECT_EQ(saturating_to_int<int32_t>(c.v, 7), c.as_int);
        EXPECT_EQ(saturating_to_int<uint32_t>(c.v, 7u), c.as_unsigned);
        EXPECT_EQ(saturating_to_int<int64_t>(c.v, 7), c.as_int64);
    }
    EXPECT_EQ(saturating_to_int<int>(nan), 0);
}

}  // namespace
}  // namespace tandra
