#pragma once
// The settings one encode starts with: its size, rate, bitrate and keyframe interval, its sound
// tracks, its lower qualities ("rungs") and which H.264 encoder to use. The engine keeps a copy.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/x264/x264_options.h"

namespace tandra::output {

// One lower quality of the picture, encoded beside the full one.
struct Rung {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t divisor = 1;  // the rung's frame rate is the encode's divided by this; 0 counts as 1
    uint32_t kbps = 0;
    friend bool operator==(const Rung&, const Rung&) = default;
};

struct EncodeSettings {
    std::vector<uint64_t> audio_tracks;  // mixer tracks to encode; empty: track 0
    std::vector<Rung> rungs;
    std::optional<std::string> encoder;  // none: Automatic, chosen from the graphics cards
    X264Options x264;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t kbps = 0;
    uint32_t keyint_seconds = 2;
    bool audio_on = true;
    bool low_latency = false;
    bool shed = false;  // the rungs may be shed under load
    friend bool operator==(const EncodeSettings&, const EncodeSettings&) = default;
};

// The timing the encode loop keeps to. A numerator or denominator of 0 counts as 1 wherever it
// divides, and a keyframe interval of 0 seconds as 1.
struct EncodeTiming {
    std::chrono::nanoseconds frame_interval{};  // max(den, 1) / max(num, 1) seconds
    uint64_t keyframe_frames = 1;               // max(1, floor(num * max(keyint, 1) / max(den, 1)))
    double keyframe_seconds = 0;                // max(den, 1) * keyframe_frames / max(num, 1)
    uint64_t gap_limit = 2;                     // max(2, ceil(num / (30 * max(den, 1))))
};

EncodeTiming encode_timing(const EncodeSettings& settings);

}  // namespace tandra::output
