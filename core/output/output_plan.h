#pragma once
// What one recording or replay output will be: its settings resolved against the canvas it
// records, and the encode settings the budget weighs it by.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "output/output_record.h"

namespace tandra::output {

// The user's settings of one output; a 0 size or rate takes the canvas's.
struct RecordingSettings {
    std::optional<std::string> encoder;  // none or empty: left to the system
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
    uint32_t bitrate_kbps = 0;
    std::vector<uint64_t> tracks;
};

// The canvas an output records.
struct RecordedCanvas {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
};

struct OutputPlan {
    std::optional<std::string> encoder;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 0;
    uint32_t fps_den = 0;
    uint32_t bitrate_kbps = 0;
    std::vector<uint64_t> tracks;
    std::vector<Rendition> renditions;
    friend bool operator==(const OutputPlan&, const OutputPlan&) = default;
};

Result<OutputPlan> plan_recording_output(const RecordingSettings& settings,
                                         const RecordedCanvas& canvas, uint8_t canvas_code);

// The plan's encoder (empty when none is named yet), size, rate and ladder.
EncodeSettings plan_encode_settings(const OutputPlan& plan);

}  // namespace tandra::output
