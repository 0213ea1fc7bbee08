#pragma once
// The file each recorded source is written to, beside the main recording: the main file's stem,
// " - ", the source's name made safe for file systems, and ".mkv". Names are unique among
// themselves and against the main recording with case ignored, and never name a file that
// already exists, so no recording overwrites another. A file name too long for the file system
// cuts the main stem first (keeping at least 64 bytes of it), so the source's name survives.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tandra {

// The longest file name (one path component) Linux file systems take, in bytes.
inline constexpr size_t max_file_name_bytes = 255;

// Whether a path is already taken on disk; a dangling link counts, as it would be written through.
bool path_exists_on_disk(const std::filesystem::path& path);

// One path per name, in the order given; the caller sorts the sources first, so the earlier
// source keeps the plain name and a later one that collides gets " (2)", " (3)"...
std::vector<std::filesystem::path> source_recording_paths(
    const std::filesystem::path& main_recording, std::span<const std::string> source_names,
    const std::function<bool(const std::filesystem::path&)>& exists = path_exists_on_disk);

}  // namespace tandra
