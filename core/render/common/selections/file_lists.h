#pragma once
// Files named by settings and listings: the paths of a file-list setting, and the rows a clip
// wall makes of its folder's listing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "json/value.h"

namespace tandra::render {

// The paths of a JSON array of strings and {"value": path, "hidden": flag} objects, in order:
// empty paths, hidden entries and entries of any other form are left out.
std::vector<std::string> file_list_paths(const json::Value& setting);

// One entry of a folder listing: its path and, when known, its file time in 100-nanosecond
// units since 1601-01-01.
struct FolderEntry {
    std::string path;
    std::optional<uint64_t> file_time;
};

struct ClipFile {
    std::string path;
    int64_t modified_ms = 0;  // since 1970; 0 when unknown or earlier

    friend bool operator==(const ClipFile&, const ClipFile&) = default;
};

// Milliseconds since 1970 of a file time; 0 for none or a time before 1970.
int64_t file_time_to_unix_ms(std::optional<uint64_t> file_time);

std::vector<ClipFile> clip_wall_folder_files(std::span<const FolderEntry> entries);

}  // namespace tandra::render
