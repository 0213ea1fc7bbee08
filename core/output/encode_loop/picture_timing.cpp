#include "output/encode_loop/picture_timing.h"

namespace tandra::output {

bool picture_is_whole(uint64_t pixel_bytes, bool has_card_pictures, bool nv12, uint32_t width,
                      uint32_t height) {
    if (pixel_bytes == 0) return has_card_pictures;
    if (nv12 && (width % 2 != 0 || height % 2 != 0)) return false;
    // 64-bit: in 32 bits width x height x 4 wraps for large sizes and a short buffer would pass.
    const uint64_t area = uint64_t{width} * height;
    const uint64_t expected = nv12 ? area * 3 / 2 : area * 4;
    return pixel_bytes >= expected;
}

LoopClock::time_point video_epoch_of(LoopClock::time_point made_at, uint64_t index,
                                     uint32_t fps_num, uint32_t fps_den) {
    const double num = fps_num < 2 ? 1.0 : static_cast<double>(fps_num);
    const double seconds = static_cast<double>(index & 0xFFFFFFFFu) * fps_den / num;
    const auto back = std::chrono::duration_cast<LoopClock::duration>(
        std::chrono::duration<double>(seconds));
    if (made_at.time_since_epoch() < back) return made_at;
    return made_at - back;
}

}  // namespace tandra::output
