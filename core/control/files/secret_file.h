#pragma once
// Files that hold remote-control secrets: their folder is the owner's alone (0700) and every file,
// temporaries included, is made 0600 whatever the umask. A file is replaced whole and durably:
// written beside the target, flushed to the disk, renamed over it, and the folder flushed too.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tandra::control {

// Creates the folder and its missing ancestors as 0700 and sets the folder itself to 0700.
std::expected<void, std::string> make_private_folder(const std::filesystem::path& folder);

// The temporary beside `target`: its extension replaced by "tmp" and the process id
// ("remote-control.json" of process 4120 goes through "remote-control.tmp4120").
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Writes `bytes` to `target` through its temporary; on failure the old file stays whole and the
// error says what failed, with the system's text.
std::expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                       std::string_view bytes);

// A file's whole text, or why it couldn't be read; `missing` when there is no such file.
struct FileReadError {
    bool missing = false;
    std::string text;
};
std::expected<std::string, FileReadError> read_whole_file(const std::filesystem::path& path);

// Renames the file to "<name>.damaged-<unix ms>" beside it, so that what it held is never
// overwritten; returns the new name.
std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& file,
                                                             int64_t unix_ms);
// Copies the file to "<name>.damaged-<unix ms>" (0600), leaving it in place.
std::expected<std::filesystem::path, std::string> copy_aside(const std::filesystem::path& file,
                                                             int64_t unix_ms);

}  // namespace tandra::control
