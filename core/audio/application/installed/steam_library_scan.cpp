#include "audio/application/installed/steam_library_scan.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <variant>

#include "audio/application/installed/main_executable.h"
#include "audio/application/installed/store_file_readers.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace fs = std::filesystem;

namespace {

// The manifests Steam keeps of its own packages rather than of games.
bool is_steam_package(std::string_view app_id, std::string_view name) {
    if (app_id == "228980") {
        return true;  // the shared redistributables
    }
    const std::string lower = to_lower(name);
    return lower.starts_with("proton") || lower.starts_with("steam linux runtime") ||
           lower.starts_with("steamworks") || lower.find("dedicated server") != std::string::npos ||
           lower.ends_with(" sdk");
}

const std::string* text_entry(const std::vector<KeyValueNode>& entries, std::string_view key) {
    const KeyValueNode* entry = find_vdf_entry(entries, key);
    return entry ? std::get_if<std::string>(&entry->value) : nullptr;
}

std::optional<InstalledCandidate> manifest_candidate(const fs::path& library,
                                                     const fs::path& manifest) {
    const std::vector<KeyValueNode> top = read_vdf_file(manifest);
    const KeyValueNode* state = find_vdf_entry(top, "appstate");
    const auto* block = state ? std::get_if<std::vector<KeyValueNode>>(&state->value) : nullptr;
    if (!block) {
        return std::nullopt;
    }
    const std::string* app_id = text_entry(*block, "appid");
    const std::string* name = text_entry(*block, "name");
    const std::string* folder = text_entry(*block, "installdir");
    if (!app_id || !name || !folder || is_steam_package(*app_id, *name)) {
        return std::nullopt;
    }
    // The install folder is a name inside the library, never a way out of it.
    const fs::path install(*folder);
    if (folder->empty() || install.is_absolute() || install.has_parent_path() || *folder == "." ||
        *folder == "..") {
        return std::nullopt;
    }
    const std::optional<fs::path> executable =
        find_main_executable(library / "steamapps" / "common" / install, {*name, *folder}, 4);
    if (!executable) {
        return std::nullopt;
    }
    return InstalledCandidate{*name, executable->string(), executable->string(), std::nullopt,
                              true};
}

}  // namespace

std::vector<fs::path> steam_roots(const fs::path& home) {
    return {home / ".steam" / "steam", home / ".local" / "share" / "Steam",
            home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam"};
}

std::vector<fs::path> steam_library_paths(const std::vector<fs::path>& roots) {
    std::vector<fs::path> listed;
    for (const fs::path& root : roots) {
        listed.push_back(root);
        for (const SteamLibraryFolder& folder :
             library_list_folders(read_vdf_file(root / "steamapps" / "libraryfolders.vdf"))) {
            listed.emplace_back(folder.path);
        }
    }
    std::vector<fs::path> libraries;
    std::set<std::string> seen;
    for (const fs::path& library : listed) {
        std::error_code error;
        if (!fs::is_directory(library, error)) {
            continue;  // a root or library that is not there
        }
        const fs::path canonical = fs::weakly_canonical(library, error);
        std::string key = (error ? library : canonical).lexically_normal().string();
        while (key.size() > 1 && key.ends_with('/')) {
            key.pop_back();
        }
        if (seen.insert(key).second) {
            libraries.push_back(library);
        }
    }
    return libraries;
}

std::vector<InstalledCandidate> steam_game_candidates(const std::vector<fs::path>& roots) {
    std::vector<InstalledCandidate> candidates;
    for (const fs::path& library : steam_library_paths(roots)) {
        std::vector<fs::path> manifests;
        std::error_code error;
        fs::directory_iterator it(library / "steamapps", error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = ascii_lowered(it->path().filename().string());
            if (name.size() > 11 && name.starts_with("appmanifest_") && name.ends_with(".acf")) {
                manifests.push_back(it->path());
            }
        }
        std::sort(manifests.begin(), manifests.end());  // the listing's order is the system's
        for (const fs::path& manifest : manifests) {
            if (std::optional<InstalledCandidate> candidate =
                    manifest_candidate(library, manifest)) {
                candidates.push_back(std::move(*candidate));
            }
        }
    }
    return candidates;
}

}  // namespace tandra::audio
