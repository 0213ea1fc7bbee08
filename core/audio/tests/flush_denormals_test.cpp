#include "audio/engine/mixer_thread.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra::audio {
namespace {

// Kept from being folded at compile time, so the processor does the arithmetic.
float halve(float value) {
    volatile float kept = value;
    return kept * 0.5f;
}

TEST(FlushDenormals, QuietTailsBecomeZeroWhileTheGuardLivesAndComeBackAfter) {
    const float smallest_normal = std::numeric_limits<float>::min();
    EXPECT_NE(halve(smallest_normal), 0.0f);  // a denormal, normally
    {
        FlushDenormals flush;
        EXPECT_EQ(halve(smallest_normal), 0.0f);
    }
    EXPECT_NE(halve(smallest_normal), 0.0f);
}

}  // namespace
}  // namespace tandra::audio
