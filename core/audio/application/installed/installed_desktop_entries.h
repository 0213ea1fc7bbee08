#pragma once
// The installed programs the desktop's application shortcuts name, and the whole candidate list
// of the installed-program index on this system: shortcuts first, then Steam's games.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/installed/installed_index.h"

namespace tandra::audio {

// A shortcut's most files per folder, and the depth of the folders below an application folder
// that are looked into, so that a folder someone filled costs a bounded amount of reading.
inline constexpr std::size_t max_shortcuts_per_folder = 4000;
inline constexpr int max_shortcut_folder_depth = 3;

// The candidate of one shortcut's text: none unless it is an application shown in menus
// ("Type=Application", neither "NoDisplay" nor "Hidden" true) whose command names a program
// or a Flatpak application (the Flatpak id serves as the bundle id).
std::optional<InstalledCandidate> desktop_entry_candidate(std::string_view text);

// The candidates of the ".desktop" files in `folders`, folder by folder, each folder's files in
// name order; a file name met in an earlier folder hides the later ones, as the desktop does.
std::vector<InstalledCandidate> desktop_entry_candidates(
    const std::vector<std::filesystem::path>& folders);

// Everything the index is built from here: the shortcuts of the desktop's application folders,
// then the games of Steam's libraries under the home folder.
std::vector<InstalledCandidate> installed_candidates();

// The process-wide index: a refresh takes one under 60 s old, else any kept one serves. With
// TANDRA_APP_AUDIO_TIMING set, every scan writes its timing line.
InstalledIndex list_installed_applications(bool refresh);

}  // namespace tandra::audio
