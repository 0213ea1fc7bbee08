#pragma once
// The capture sizes and modes an OBS scene collection gives its sources, by source name. The file
// is outside text: anything that does not read gives an empty table, never an error, and only
// sizes a picture can have (1 to 16384 pixels a side) are taken.

#include <string>
#include <string_view>
#include <unordered_map>

#include "import-obs/sources/camera_capture_readings.h"

namespace tandra {

inline constexpr uint32_t largest_probed_side = 16384;

using CaptureSizes = std::unordered_map<std::string, CaptureSize>;
using CaptureModes = std::unordered_map<std::string, CaptureModeTexts>;

// The size each capture source was laid out at; a later source of the same name wins.
CaptureSizes capture_sizes_by_name(std::string_view text);

// The mode each capture source asked for; sources whose resolution is "auto" are left out.
CaptureModes capture_modes_by_name(std::string_view text);

}  // namespace tandra
