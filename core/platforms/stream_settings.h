#pragma once
// What to encode for a platform from a canvas: picture size, frame rate and its divisor,
// bitrates, key-frame spacing, codec and a one-line summary; with a destination's own pinned
// height, frame-rate ceiling and bitrate applied.

#include <cstdint>
#include <optional>
#include <string>

#include "platforms/platform.h"

namespace tandra::platforms {

struct StreamSettings {
    uint32_t width = 2;  // both sides even and at least 2
    uint32_t height = 2;
    uint32_t fps = 1;
    uint32_t fps_divisor = 1;  // 1 to 8: canvas rate / divisor = fps
    uint32_t video_kbps = 0;
    uint32_t audio_kbps = 0;
    uint32_t keyframe_secs = 2;
    std::string codec;
    uint32_t recommended_kbps = 0;  // the catalogue's, before any pinned bitrate
    uint32_t max_kbps = 0;
    bool manual_kbps = false;  // video_kbps is the user's own
    std::string summary;

    friend bool operator==(const StreamSettings&, const StreamSettings&) = default;
};

// What a destination pins; an unset member leaves the platform's choice.
struct EncoderOverride {
    std::optional<uint32_t> lines;  // the wanted short side
    std::optional<uint32_t> fps;    // a frame-rate ceiling
    std::optional<uint32_t> kbps;   // a video bitrate; 0 changes nothing
};

// `fps_cap` 0 counts as 1.
StreamSettings stream_settings(const Platform& platform, uint32_t width, uint32_t height,
                               uint32_t canvas_fps, uint32_t fps_cap);
StreamSettings stream_settings_with_override(const Platform& platform, uint32_t width,
                                             uint32_t height, uint32_t canvas_fps,
                                             const EncoderOverride& pinned);

// For a destination's output: with `cap_at_30` (a vertical stream) and no pinned rate, the
// canvas rate limited to 30 is the pinned rate.
StreamSettings stream_settings_for_output(const Platform& platform, bool cap_at_30, uint32_t width,
                                          uint32_t height, uint32_t canvas_fps,
                                          const EncoderOverride& pinned);

// "1080p60 · H.264 · 6 Mb/s · keyframes every 2 s".
std::string settings_summary(const StreamSettings& settings);

}  // namespace tandra::platforms
