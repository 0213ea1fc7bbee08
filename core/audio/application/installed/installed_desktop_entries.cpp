#include "audio/application/installed/installed_desktop_entries.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "audio/application/launcher/bounded_file.h"
#include "audio/application/launcher/desktop_entry.h"
#include "audio/application/launcher/shortcut_lookup.h"
#include "audio/application/launcher/shortcut_target.h"
#include "audio/application/installed/steam_library_scan.h"

namespace tandra::audio {

namespace fs = std::filesystem;

namespace {

bool is_true(const DesktopEntryKeys& keys, const std::string& key) {
    const auto found = keys.find(key);
    return found != keys.end() && found->second == "true";
}

// The ".desktop" files below `folder` as (id, path): the id is the path below the folder with
// "/" as "-", as the desktop names them.
void collect_shortcuts(const fs::path& folder, std::vector<std::pair<std::string, fs::path>>& out) {
    std::vector<std::pair<fs::path, int>> stack = {{fs::path(), 0}};
    std::size_t seen = 0;
    while (!stack.empty()) {
        const auto [relative, depth] = stack.back();
        stack.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder / relative, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            if (++seen > max_shortcuts_per_folder) {
                return;
            }
            const fs::path below = relative / it->path().filename();
            std::error_code status_error;
            const fs::file_status status = it->status(status_error);
            if (status_error) {
                continue;
            }
            if (fs::is_directory(status)) {
                if (depth + 1 < max_shortcut_folder_depth &&
                    !fs::is_symlink(it->symlink_status(status_error))) {
                    stack.emplace_back(below, depth + 1);
                }
            } else if (fs::is_regular_file(status) && below.extension() == ".desktop") {
                std::string id = below.generic_string();
                std::replace(id.begin(), id.end(), '/', '-');
                out.emplace_back(std::move(id), folder / below);
            }
        }
    }
}

std::string milliseconds(std::chrono::steady_clock::duration span) {
    return fmt::format("{:.1f}", std::chrono::duration<double, std::milli>(span).count());
}

// The shortcuts, then Steam's games; `shortcuts_time`, when given, gets the time of the first.
std::vector<InstalledCandidate> index_sources(std::chrono::steady_clock::duration* shortcuts_time) {
    const auto start = std::chrono::steady_clock::now();
    const ShortcutEnvironment environment = ShortcutEnvironment::from_process();
    std::vector<InstalledCandidate> candidates =
        desktop_entry_candidates(application_folders(environment));
    if (shortcuts_time) {
        *shortcuts_time = std::chrono::steady_clock::now() - start;
    }
    if (environment.home && !environment.home->empty()) {
        std::vector<InstalledCandidate> games =
            steam_game_candidates(steam_roots(*environment.home));
        candidates.insert(candidates.end(), std::make_move_iterator(games.begin()),
                          std::make_move_iterator(games.end()));
    }
    return candidates;
}

}  // namespace

std::optional<InstalledCandidate> desktop_entry_candidate(std::string_view text) {
    const DesktopEntryKeys keys = desktop_entry_keys(text);
    const auto type = keys.find("Type");
    if (type == keys.end() || type->second != "Application" || is_true(keys, "NoDisplay") ||
        is_true(keys, "Hidden")) {
        return std::nullopt;
    }
    const std::optional<ShortcutTarget> target = parse_shortcut(text);
    if (!target || (!target->executable && !target->flatpak_id)) {
        return std::nullopt;
    }
    InstalledCandidate candidate;
    candidate.name = target->name;
    candidate.executable = target->executable.value_or("");
    candidate.icon = candidate.executable;
    candidate.bundle_id = target->flatpak_id;
    candidate.game = target->game;
    return candidate;
}

std::vector<InstalledCandidate> desktop_entry_candidates(const std::vector<fs::path>& folders) {
    std::vector<InstalledCandidate> candidates;
    std::set<std::string> ids;
    for (const fs::path& folder : folders) {
        std::vector<std::pair<std::string, fs::path>> shortcuts;
        collect_shortcuts(folder, shortcuts);
        std::sort(shortcuts.begin(), shortcuts.end());
        for (const auto& [id, path] : shortcuts) {
            if (!ids.insert(id).second) {
                continue;
            }
            const std::optional<std::string> text = read_bounded_file(path, max_shortcut_bytes);
            if (!text) {
                continue;
            }
            if (std::optional<InstalledCandidate> candidate = desktop_entry_candidate(*text)) {
                candidates.push_back(std::move(*candidate));
            }
        }
    }
    return candidates;
}

std::vector<InstalledCandidate> installed_candidates() {
    return index_sources(nullptr);
}

InstalledIndex list_installed_applications(bool refresh) {
    static InstalledIndexCache cache([] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::duration shortcuts{};
        InstalledIndex index = index_installed_candidates(index_sources(&shortcuts));
        if (std::getenv("TANDRA_APP_AUDIO_TIMING") != nullptr) {
            const auto games = std::count_if(index.installed.begin(), index.installed.end(),
                                             [](const ListedApplication& e) { return e.game; });
            const Clock::duration total = Clock::now() - start;
            std::fputs(
                fmt::format("app-audio: indexed installed apps in {} ms (system lists {} ms, "
                            "libraries and folders {} ms): {} suggested, {} installed, {} "
                            "games\n",
                            milliseconds(total), milliseconds(shortcuts),
                            milliseconds(total - shortcuts), index.suggested.size(),
                            index.installed.size(), games)
                    .c_str(),
                stderr);
        }
        return index;
    });
    return cache.list(refresh);
}

}  // namespace tandra::audio
