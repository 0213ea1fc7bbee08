#include "render/sources/plugin_frames/frame_notice.h"

namespace tandra::render::plugin_frames {

FrameLatency delivery_latency(const FrameNotice& notice, uint64_t now_ns) {
    if (notice.finished_ns == 0 || notice.finished_ns > now_ns) {
        return {};
    }
    const uint64_t latency = now_ns - notice.finished_ns;
    return {latency / 1'000'000'000u, static_cast<uint32_t>(latency % 1'000'000'000u)};
}

}  // namespace tandra::render::plugin_frames
