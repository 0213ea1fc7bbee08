#include "render/sources/plugin_frames/placeholder.h"

namespace tandra::render::plugin_frames {

FrameSize placeholder_size(std::optional<FrameSize> wanted, uint32_t max_texture_dimension) {
    if (wanted && plugin_frame_size_fits(*wanted, max_texture_dimension)) {
        return *wanted;
    }
    return default_placeholder_size;
}

std::vector<uint8_t> placeholder_pixels(FrameSize size) {
    std::vector<uint8_t> bytes(size_t{size.width} * size.height * 4);
    uint8_t* out = bytes.data();
    for (uint32_t y = 0; y < size.height; ++y) {
        for (uint32_t x = 0; x < size.width; ++x) {
            const bool odd = ((uint64_t{x} + y) / 24) % 2 == 1;
            out[0] = odd ? 36 : 27;
            out[1] = odd ? 36 : 27;
            out[2] = odd ? 44 : 33;
            out[3] = 255;
            out += 4;
        }
    }
    return bytes;
}

}  // namespace tandra::render::plugin_frames
