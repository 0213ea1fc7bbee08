#pragma once
// One streaming platform of the built-in catalogue: the limits its ingest servers take and the
// flags the go-live checks read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::platforms {

// The recommended video bitrate for pictures whose short side is `height` at `fps`.
struct Rate {
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t kbps = 0;
};

// Seconds between key frames: exactly `exact`, or at most `max` preferring `prefer`.
struct Keyframe {
    std::optional<uint32_t> exact;
    std::optional<uint32_t> max;
    std::optional<uint32_t> prefer;
};

enum class CanvasKind : uint8_t { main, vertical };

struct Platform {
    std::string id;  // stable lower-case key that destinations store
    std::string name;
    uint8_t tier = 2;
    std::vector<std::string> codecs;  // preferred first
    uint32_t max_height = 0;          // on the picture's short side
    uint32_t max_fps = 0;
    Keyframe keyframe;
    uint32_t max_kbps = 0;
    std::vector<Rate> kbps;
    uint32_t audio_kbps_max = 0;
    std::vector<CanvasKind> canvases{CanvasKind::main};
    bool key_per_stream = false;  // a new stream key for every broadcast
    bool key_optional = false;    // the stream key may be left empty
};

}  // namespace tandra::platforms
