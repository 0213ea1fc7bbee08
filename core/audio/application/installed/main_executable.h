#pragma once
// Telling the programs a user would pick from what installs beside them (runtimes, drivers,
// uninstallers, crash reporters, installer caches), and finding a program's main executable
// when only its install folder is known: a bounded walk of the folder and a score for each
// executable, favouring a game's shipping build, names that match the title, large files and
// shallow places, and avoiding launchers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::audio {

// The walk records at most this many files, however large the folder.
inline constexpr std::size_t max_walked_files = 4000;

// A display name that belongs to no program a user would pick ("... Runtime", "... Driver",
// help and licence links, a blank name).
bool is_non_application_name(std::string_view name);
// A file name of a helper program (installer, updater, crash reporter, anti-cheat service...).
bool is_auxiliary_executable(std::string_view path);
// A path inside the Windows folder of a drive.
bool is_windows_folder_path(std::string_view path);
// A path inside an installer's cache.
bool is_installer_cache_path(std::string_view path);
// False when a component of the relative path is a folder of tools, engines or redistributables.
bool outside_excluded_folders(std::string_view relative_path);
// The hints as name keys, those under 3 bytes left out.
std::vector<std::string> normalized_hints(const std::vector<std::string>& hints);

struct WalkedFile {
    std::string relative_path;  // "/"-separated below the walked folder
    uint64_t size = 0;
};

// The score of one executable the walk found.
int64_t score_executable(const std::vector<std::string>& hints, const WalkedFile& file);

// Whether a walked file can be a program: a name ending in ".exe" (any ASCII case), or, for
// programs built for this system, a name without an extension that its owner may run.
bool is_program_file(const std::filesystem::path& path, std::string_view name);

// The best executable below `folder`, `max_depth` levels deep at most (1: the folder's own
// files), or none. Symbolic links are not followed.
std::optional<std::filesystem::path> find_main_executable(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& hints,
                                                          int max_depth);

}  // namespace tandra::audio
