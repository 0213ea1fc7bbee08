#pragma once
// The file each canvas of a recording writes.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tandra {

// Which canvases a recording records, by its saved number.
enum class RecordedCanvases : uint8_t { main_only = 0, vertical_only = 1, both = 2 };

// One path per recorded canvas, main first: the path as given, except the vertical canvas's when
// both are recorded, whose file name gets "-vertical" before its extension so the two files do
// not collide.
std::vector<std::filesystem::path> canvas_recording_paths(RecordedCanvases canvases,
                                                          const std::filesystem::path& path);

}  // namespace tandra
