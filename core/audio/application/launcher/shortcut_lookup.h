#pragma once
// Finding what a chosen desktop shortcut launches: the shortcut is found by path, or by file
// name in the folders where the desktop keeps application and desktop shortcuts, parsed, and
// kept per shortcut text so that asking again costs nothing for five seconds and the file is
// read again only when it moved or changed.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/application/launcher/shortcut_target.h"

namespace tandra::audio {

// The environment variables the folder search reads; unset ones are none.
struct ShortcutEnvironment {
    std::optional<std::string> home;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> xdg_config_home;
    std::optional<std::string> xdg_data_dirs;
    static ShortcutEnvironment from_process();
};

// Equal when their components are: repeated separators, "." and a trailing separator do not
// count; ".." is kept as it is.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

std::filesystem::path desktop_folder(const ShortcutEnvironment& environment);
std::vector<std::filesystem::path> application_folders(const ShortcutEnvironment& environment);
// The shortcut file a text names: an existing absolute path, else its file name in the first
// application folder that has it.
std::optional<std::filesystem::path> resolve_shortcut(std::string_view shortcut,
                                                      const ShortcutEnvironment& environment);

class ShortcutCache {
  public:
    using Clock = std::chrono::steady_clock;
    std::optional<ShortcutTarget> target(const std::string& shortcut,
                                         const ShortcutEnvironment& environment,
                                         Clock::time_point now);
    // How many times a shortcut file was read, for the tests of the cache.
    uint64_t reads() const { return reads_; }

  private:
    struct Entry {
        std::optional<std::filesystem::path> path;
        std::optional<std::filesystem::file_time_type> modified;
        Clock::time_point checked_at;
        std::optional<ShortcutTarget> target;
    };
    std::mutex mutex_;  // the cache's lock, before the warned set's
    std::unordered_map<std::string, Entry> entries_;
    uint64_t reads_ = 0;
};

// Said once per shortcut text for the life of the process; true when this call said it.
bool warn_unreadable_shortcut(const std::string& shortcut);

// The process-wide look-up the application matching uses.
std::optional<ShortcutTarget> shortcut_target(const std::string& shortcut);

}  // namespace tandra::audio
