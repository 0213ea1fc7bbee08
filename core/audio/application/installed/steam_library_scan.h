#pragma once
// The games of the Steam libraries on this machine, for the installed-program index: each
// library's app manifests name a game and its install folder, in which the main executable is
// searched for.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/application/installed/installed_index.h"

namespace tandra::audio {

// Where Steam keeps its root under a home folder: the native install, its usual link and the
// Flatpak one.
std::vector<std::filesystem::path> steam_roots(const std::filesystem::path& home);

// The library folders of the roots: each root, then the libraries its library list names; a
// folder reached twice (through a link too) is taken once, one that is not there not at all.
std::vector<std::filesystem::path> steam_library_paths(
    const std::vector<std::filesystem::path>& roots);

// One game candidate per installed app manifest of the libraries, leaving out Steam's runtimes,
// tools and redistributables and games whose folder holds no program.
std::vector<InstalledCandidate> steam_game_candidates(
    const std::vector<std::filesystem::path>& roots);

}  // namespace tandra::audio
