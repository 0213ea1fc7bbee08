#pragma once
// Saving a downloaded update so that no half-written file ever stands under its final name: the
// bytes go to a temporary file in the same folder, reach the disk, and the temporary then takes
// the final name in one rename.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

namespace tandra::update {

// The error of a target path without a folder: its message is "no folder".
std::error_code no_folder_error();

// ".", the target's file name, ".tandra-update", in the target's folder; "app" stands for a file
// name that is missing or not valid UTF-8. An empty path when the target has no folder.
std::filesystem::path update_temporary_path(const std::filesystem::path& target);

// Writes, flushes to the disk, closes and renames over the target (an existing file is replaced).
// A failed write or flush is returned as it is and leaves the temporary file (the next save
// truncates it); a failed rename removes the temporary file and leaves the target untouched.
std::expected<void, std::error_code> save_update_file(std::span<const uint8_t> bytes,
                                                      const std::filesystem::path& target);

// The source file copied beside the target (to `update_temporary_path`), flushed to the disk
// and renamed over the target, so the target is either the old file or the whole new one. The
// copy takes the target's permission bits (an AppImage stays runnable), 0755 when there is no
// target yet. A failed rename removes the copy.
std::expected<void, std::error_code> replace_file_via_copy(const std::filesystem::path& source,
                                                           const std::filesystem::path& target);

}  // namespace tandra::update
