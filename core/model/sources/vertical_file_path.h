#pragma once
// The file the vertical canvas writes beside the main canvas's one (a replay save, a
// screenshot): same folder, related name, so the two land next to each other.

#include <filesystem>

namespace tandra {

// "Show.mp4" -> "Show-vertical.mp4", "archive.tar.gz" -> "archive.tar-vertical.gz", "notes" ->
// "notes-vertical", ".hidden" -> ".hidden-vertical", "clip." -> "clip-vertical."; a path
// without a file name gets the name "-vertical".
std::filesystem::path vertical_file_path(const std::filesystem::path& path);

}  // namespace tandra
