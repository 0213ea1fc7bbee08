#include "render/common/colours/srgb.h"

#include <cmath>

namespace tandra::render {

float srgb_encode(float linear) {
    if (linear <= 0.0031308f) {
        return 12.92f * linear;
    }
    return 1.055f * std::pow(linear, 0.41666666f) - 0.055f;
}

}  // namespace tandra::render
