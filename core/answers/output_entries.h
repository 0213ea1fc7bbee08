#pragma once
// The entries of the outputs that run beside the program output: ISO recordings (answered as they
// are stopped), NDI source outputs and plug-in sources' performance.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"

namespace tandra {

// One source's isolated recording while it runs.
struct IsoRecording {
    Uuid source;
    std::string name;
    std::filesystem::path path;
    // Stops the recorder's encoder and file sink and gives its closing report in the output
    // statistics form; called exactly once.
    std::function<json::Value()> finish;
};

// Finishes every recorder, in order, before any entry is made, so nothing can leave a later
// recorder with its encoder running; then one {"name","path","source","status"} per recording. A
// path that is not UTF-8 is shown with U+FFFD: the file is written, and the user must see where.
json::Value finish_iso_recordings(std::vector<IsoRecording> recordings);

enum class NdiOutputMode : uint8_t { off, video_audio, video, audio };

// One NDI source output with what its sender reported (statistics copied under the sender's
// "stats" lock, the receiver count asked of the runtime without waiting).
struct NdiSourceStatus {
    Uuid source;
    std::string name;
    uint8_t mode = 0;        // an NdiOutputMode
    bool sound_on_air = false;  // false: "always"
    int64_t connections = 0;
    uint64_t frames = 0;
};

json::Value ndi_source_entry(const NdiSourceStatus& status);

struct PluginPerfRecord {
    std::string source;
    std::optional<std::string> transport;
    uint64_t frames = 0;
    uint64_t late = 0;
    uint64_t skipped = 0;
    uint64_t failed = 0;
    uint64_t ready_total_us = 0;
    uint64_t ready_max_us = 0;
    uint64_t render_total_us = 0;
    uint64_t render_max_us = 0;
};

// Means in milliseconds over the frames (no frames counts as one).
json::Value plugin_perf_entry(const PluginPerfRecord& record);
json::Value plugin_perf_entries(std::span<const PluginPerfRecord> records);

}  // namespace tandra
