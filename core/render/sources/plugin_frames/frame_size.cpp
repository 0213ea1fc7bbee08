#include "render/sources/plugin_frames/frame_size.h"

namespace tandra::render::plugin_frames {

bool plugin_frame_size_fits(FrameSize size, uint32_t max_texture_dimension) {
    if (size.width < 1 || size.height < 1 || size.width > max_texture_dimension ||
        size.height > max_texture_dimension) {
        return false;
    }
    int64_t bytes = 0;
    return !__builtin_mul_overflow(int64_t{size.width}, int64_t{size.height}, &bytes) &&
           !__builtin_mul_overflow(bytes, int64_t{12}, &bytes);
}

}  // namespace tandra::render::plugin_frames
