#include "render/sources/clip_walls/decode_height.h"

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

void clip_wall_decode_heights(std::span<const ClipHeightRequest> requests,
                              std::span<const std::string> clip_names,
                              std::map<std::string, uint32_t, std::less<>>& heights) {
    for (const ClipHeightRequest& request : requests) {
        if (request.clip < clip_names.size()) {
            heights.insert_or_assign(clip_names[request.clip], decode_height_class(request.height));
        }
    }
}

}  // namespace tandra::render::clip_walls
