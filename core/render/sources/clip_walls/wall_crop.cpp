#include "render/sources/clip_walls/wall_crop.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render::clip_walls {

double quantize_crop(double fraction) {
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 0.45) : 0.0;
    const int64_t steps = saturating_to_int<int64_t>(std::round(clamped * 10000.0));
    return static_cast<double>(std::clamp<int64_t>(steps, 0, 65535)) / 10000.0;
}

}  // namespace tandra::render::clip_walls
