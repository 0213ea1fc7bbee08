#include "platforms/ingest_limits.h"

#include <string>

#include "base/unicode.h"

namespace tandra::platforms {

namespace {

template <typename T>
void take(std::optional<T>& from, T& into) {
    if (from) {
        into = *from;
    }
}

}  // namespace

Result<Platform> platform_with_ingest(const Platform& platform,
                                      std::optional<std::string_view> ingest_id) {
    const std::string_view id = ingest_id ? trim_white_space(*ingest_id) : std::string_view{};
    if (id.empty()) {
        return platform;
    }
    for (const Ingest& ingest : platform.ingests) {
        if (ingest.id != id) {
            continue;
        }
        Platform routed = platform;
        Ingest route = ingest;
        take(route.key_help, routed.key_help);
        if (route.notes) {
            routed.notes = route.notes;
        }
        take(route.max_height, routed.max_height);
        take(route.max_fps, routed.max_fps);
        take(route.keyframe, routed.keyframe);
        take(route.max_kbps, routed.max_kbps);
        take(route.kbps, routed.kbps);
        take(route.audio_kbps_max, routed.audio_kbps_max);
        return routed;
    }
    return fail(platform.name + " has no ingest \"" + std::string(id) + "\"");
}

Result<Platform> ingest_limits(const Platform& platform, std::optional<std::string_view> ingest_id) {
    return platform_with_ingest(platform, ingest_id);
}

StreamSettings best_settings(const Platform& limits, uint32_t canvas_width, uint32_t canvas_height,
                             uint32_t canvas_fps, uint32_t fps_limit) {
    return stream_settings(limits, canvas_width, canvas_height, canvas_fps, fps_limit);
}

}  // namespace tandra::platforms
