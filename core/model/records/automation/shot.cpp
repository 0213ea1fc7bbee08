#include "model/records/automation/shot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tandra {

namespace {

// Halves away from zero, clamped to the pixel range; a side never shrinks to nothing.
uint32_t scaled_side(uint32_t side, double scale) {
    const double rounded = std::round(static_cast<double>(side) * scale);
    const double max = std::numeric_limits<uint32_t>::max();
    const auto clamped = static_cast<uint32_t>(std::clamp(rounded, 0.0, max));
    return std::max<uint32_t>(clamped, 1);
}

}  // namespace

PictureSize fit_shot_size(const ShotSize& size, uint32_t width, uint32_t height) {
    const auto* fit = std::get_if<ShotSizeFit>(&size);
    if (fit == nullptr || fit->width == 0 || fit->height == 0 || width == 0 || height == 0) {
        return {width, height};
    }
    if (width <= fit->width && height <= fit->height) {
        return {width, height};
    }
    const double scale = std::min(static_cast<double>(fit->width) / width,
                                  static_cast<double>(fit->height) / height);
    return {scaled_side(width, scale), scaled_side(height, scale)};
}

}  // namespace tandra
