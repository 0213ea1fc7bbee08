#include "audio/engine/interpolation_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandra::audio {

InterpolationPhase interpolation_phase(uint32_t phase) {
    const double fraction = std::min<uint32_t>(phase, interpolation_phases - 1) / 8.0;
    constexpr double pi = std::numbers::pi;
    InterpolationPhase taps{};
    float sum = 0.0F;
    for (int n = 0; n < interpolation_taps; ++n) {
        const double d = (n - 31) - fraction;
        const double sinc = std::abs(d) < 1e-12 ? 1.0 : std::sin(pi * d) / (pi * d);
        // A Blackman window 64 taps wide centred on d = 0.
        const double window = 0.42 + 0.5 * std::cos(pi * d / 32) + 0.08 * std::cos(pi * d / 16);
        taps[n] = static_cast<float>(window * sinc);
        sum += taps[n];
    }
    for (float& tap : taps) {
        tap /= sum;
    }
    return taps;
}

std::array<InterpolationPhase, interpolation_phases> interpolation_bank() {
    std::array<InterpolationPhase, interpolation_phases> bank{};
    for (uint32_t p = 0; p < interpolation_phases; ++p) {
        bank[p] = interpolation_phase(p);
    }
    return bank;
}

}  // namespace tandra::audio
