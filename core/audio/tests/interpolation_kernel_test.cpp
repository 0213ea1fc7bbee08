#include "audio/engine/interpolation_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tandra::audio {
namespace {

TEST(InterpolationKernel, PhaseZeroReturnsTheSampleItself) {
    const InterpolationPhase taps = interpolation_phase(0);
    EXPECT_EQ(std::max_element(taps.begin(), taps.end()) - taps.begin(), 31);
    EXPECT_NEAR(taps[31], 1.0F, 1e-6F);
    for (int n = 0; n < interpolation_taps; ++n) {
        if (n != 31) {
            EXPECT_NEAR(taps[n], 0.0F, 1e-6F) << n;
        }
    }
}

TEST(InterpolationKernel, EveryPhaseSumsToOne) {
    for (const InterpolationPhase& taps : interpolation_bank()) {
        float sum = 0.0F;
        for (float tap : taps) {
            EXPECT_TRUE(std::isfinite(tap));
            sum += tap;
        }
        EXPECT_NEAR(sum, 1.0F, 1e-5F);
    }
}

TEST(InterpolationKernel, TheHalfwayPhaseIsSymmetric) {
    const InterpolationPhase taps = interpolation_phase(4);
    for (int n = 0; n < interpolation_taps; ++n) {
        EXPECT_FLOAT_EQ(taps[n], taps[63 - n]) << n;
    }
}

TEST(InterpolationKernel, PhasesPastTheLastAreTheLast) {
    EXPECT_EQ(interpolation_phase(8), interpolation_phase(7));
    EXPECT_EQ(interpolation_phase(4000000000u), interpolation_phase(7));
}

}  // namespace
}  // namespace tandra::audio
