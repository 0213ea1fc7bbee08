#include "render/card/textures/halve_picture.h"

#include "render/card/health/halve_rgba.h"

namespace tandra::render {

// One halving serves both the health watch's retries and the texture maker's.
RgbaPicture halve_picture(std::span<const uint8_t> pixels, uint32_t width, uint32_t height) {
    HalvedRgba half = halve_rgba(pixels, width, height);
    return {std::move(half.pixels), half.width, half.height};
}

}  // namespace tandra::render
