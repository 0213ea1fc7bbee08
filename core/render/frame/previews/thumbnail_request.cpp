#include "render/frame/previews/thumbnail_request.h"

#include <algorithm>

namespace tandra::render::previews {

ThumbnailRequest clamp_thumbnail_request(uint32_t width, uint32_t height, uint32_t frames) {
    return {std::clamp<uint32_t>(width, 8, 1024), std::clamp<uint32_t>(height, 8, 1024),
            std::clamp<uint32_t>(frames, 2, 64)};
}

uint64_t thumbnail_strip_bytes(const ThumbnailRequest& request) {
    // At most 1024 x 1024 x 4 x 64: no overflow.
    return uint64_t{request.width} * request.height * 4 * request.frames;
}

}  // namespace tandra::render::previews
