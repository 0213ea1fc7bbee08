#include "render/clip_walls/decode_height.h"

#include <algorithm>

namespace tandra::render::clip_walls {

uint32_t decode_height_class(double pixel_height) {
    const double wanted = 0.9 * std::max(2.0 * pixel_height, 1.0);
    for (uint32_t height : {240u, 360u, 480u, 540u, 720u}) {
        if (wanted <= height) {
            return height;
        }
    }
    return 1080;
}

}  // namespace tandra::render::clip_walls
