#pragma once
// Reading a filter entry's numbers: by position, a missing one as not a number.

#include <cmath>
#include <cstddef>
#include <limits>

#include "audio/engine/input_plan.h"

namespace tandra::audio {

inline float setting(const FilterEntry& entry, std::size_t index) {
    return index < entry.settings.size() ? static_cast<float>(entry.settings[index])
                                         : std::numeric_limits<float>::quiet_NaN();
}

// The number, or `fallback` when it is not finite.
inline float finite_or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace tandra::audio
