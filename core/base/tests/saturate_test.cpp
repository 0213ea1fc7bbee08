#include "base/base.h"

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

}  // namespace
}  // namespace tandra
