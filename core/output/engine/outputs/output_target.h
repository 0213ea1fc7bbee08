#pragma once
// Where an output goes, by kind, and the optional extra settings it was added with.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tandra::output {

struct FileTarget {
    std::filesystem::path path;
    bool option = false;  // the file kind's own switch, read by the file sink
    friend bool operator==(const FileTarget&, const FileTarget&) = default;
};
struct StreamTarget {
    std::string name;  // the destination
    friend bool operator==(const StreamTarget&, const StreamTarget&) = default;
};
struct VodStreamTarget {
    std::string name;
    uint64_t vod_track = 0;  // the audio track kept out of the live mix for video on demand
    friend bool operator==(const VodStreamTarget&, const VodStreamTarget&) = default;
};
struct OpusTarget {
    uint64_t feed = 0;  // the one Opus feed it takes
    friend bool operator==(const OpusTarget&, const OpusTarget&) = default;
};
struct VideoOnlyTarget {
    friend bool operator==(const VideoOnlyTarget&, const VideoOnlyTarget&) = default;
};
struct TargetLayer {
    uint64_t audio_track = 0;
    uint32_t opus_kbps = 0;
    friend bool operator==(const TargetLayer&, const TargetLayer&) = default;
};
struct LayeredTarget {
    std::vector<TargetLayer> layers;
    friend bool operator==(const LayeredTarget&, const LayeredTarget&) = default;
};

using OutputTarget = std::variant<FileTarget, StreamTarget, VodStreamTarget, OpusTarget,
                                  VideoOnlyTarget, LayeredTarget>;

// Passed to the sink unchanged; the engine reads none of it.
struct OutputExtra {
    std::optional<std::pair<std::string, std::string>> first;
    std::optional<std::pair<std::string, std::string>> second;
    friend bool operator==(const OutputExtra&, const OutputExtra&) = default;
};

}  // namespace tandra::output
