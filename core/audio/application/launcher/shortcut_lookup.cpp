#include "audio/application/launcher/shortcut_lookup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "audio/application/launcher/bounded_file.h"
#include "audio/application/launcher/program_names.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> components(const fs::path& path) {
    std::vector<std::string> parts;
    for (const fs::path& part : path) {
        const std::string text = part.string();
        if (text.empty() || text == ".") {
            continue;
        }
        parts.push_back(text);
    }
    return parts;
}

// Whether `path` is `prefix` or lies under it, component by component.
bool lies_under(const fs::path& path, const fs::path& prefix) {
    const std::vector<std::string> a = components(path);
    const std::vector<std::string> b = components(prefix);
    return a.size() >= b.size() && std::equal(b.begin(), b.end(), a.begin());
}

bool regular_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<fs::path> absolute_variable(const std::optional<std::string>& value) {
    if (value && !value->empty() && fs::path(*value).is_absolute()) {
        return fs::path(*value);
    }
    return std::nullopt;
}

std::string replace_home(std::string value, const std::string& home) {
    for (size_t at = value.find("$HOME"); at != std::string::npos;
         at = value.find("$HOME", at + home.size())) {
        value.replace(at, 5, home);
    }
    return value;
}

}  // namespace

ShortcutEnvironment ShortcutEnvironment::from_process() {
    return {variable("HOME"), variable("XDG_DATA_HOME"), variable("XDG_CONFIG_HOME"),
            variable("XDG_DATA_DIRS")};
}

bool same_path(const fs::path& a, const fs::path& b) {
    return a.is_absolute() == b.is_absolute() && components(a) == components(b);
}

fs::path desktop_folder(const ShortcutEnvironment& environment) {
    const fs::path home(*environment.home);
    fs::path config = home / ".config";
    if (std::optional<fs::path> set = absolute_variable(environment.xdg_config_home);
        set && !lies_under(*set, home / ".var")) {
        config = *set;
    }
    if (std::optional<std::string> text =
            read_bounded_file((config / "user-dirs.dirs").string(), max_user_dirs_bytes)) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            line = trim_white_space(line);
            constexpr std::string_view key = "XDG_DESKTOP_DIR=";
            if (!line.starts_with(key)) {
                continue;
            }
            std::string_view value = trim_white_space(line.substr(key.size()));
            while (!value.empty() && value.front() == '"') {
                value.remove_prefix(1);
            }
            while (!value.empty() && value.back() == '"') {
                value.remove_suffix(1);
            }
            const fs::path folder(replace_home(std::string(value), *environment.home));
            if (folder.is_absolute()) {
                return folder;
            }
        }
    }
    return home / "Desktop";
}

std::vector<fs::path> application_folders(const ShortcutEnvironment& environment) {
    std::vector<fs::path> folders;
    if (std::optional<fs::path> data = absolute_variable(environment.xdg_data_home)) {
        folders.push_back(*data / "applications");
    }
    if (environment.home) {
        const fs::path home(*environment.home);
        folders.push_back(home / ".local/share/applications");
        folders.push_back(desktop_folder(environment));
        folders.push_back(home / ".local/share/flatpak/exports/share/applications");
    }
    folders.emplace_back("/var/lib/flatpak/exports/share/applications");
    const std::string dirs = environment.xdg_data_dirs && is_valid_utf8(*environment.xdg_data_dirs)
                                 ? *environment.xdg_data_dirs
                                 : std::string("/usr/local/share:/usr/share");
    std::string_view rest = dirs;
    for (;;) {
        const size_t colon = rest.find(':');
        const fs::path entry(std::string(rest.substr(0, colon)));
        if (!entry.empty() && entry.is_absolute()) {
            folders.push_back(entry / "applications");
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    folders.emplace_back("/usr/share/applications");
    folders.emplace_back("/run/host/usr/share/applications");
    std::vector<fs::path> unique;
    for (fs::path& folder : folders) {
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const fs::path& kept) { return same_path(kept, folder); })) {
            unique.push_back(std::move(folder));
        }
    }
    return unique;
}

std::optional<fs::path> resolve_shortcut(std::string_view shortcut,
                                         const ShortcutEnvironment& environment) {
    const std::string_view text = trim_white_space(shortcut);
    const fs::path path{std::string(text)};
    if (path.is_absolute() && regular_file(path)) {
        return path;
    }
    const size_t slash = text.find_last_of("/\\");
    const std::string name(slash == std::string_view::npos ? text : text.substr(slash + 1));
    if (name.empty()) {
        return std::nullopt;
    }
    for (const fs::path& folder : application_folders(environment)) {
        fs::path candidate = folder / name;
        if (regular_file(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<ShortcutTarget> ShortcutCache::target(const std::string& shortcut,
                                                    const ShortcutEnvironment& environment,
                                                    Clock::time_point now) {
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(shortcut);
        if (found != entries_.end() && (now < found->second.checked_at ||
                                        now - found->second.checked_at < std::chrono::seconds(5))) {
            return found->second.target;
        }
    }
    // The folders are searched without the lock.
    const std::optional<fs::path> path = resolve_shortcut(shortcut, environment);
    std::optional<fs::file_time_type> modified;
    if (path) {
        std::error_code error;
        const fs::file_time_type time = fs::last_write_time(*path, error);
        if (!error) {
            modified = time;
        }
    }
    std::lock_guard lock(mutex_);
    auto found = entries_.find(shortcut);
    if (found != entries_.end() && path && found->second.path &&
        same_path(*found->second.path, *path) && found->second.modified == modified) {
        found->second.checked_at = now;
        return found->second.target;
    }
    std::optional<ShortcutTarget> target;
    if (path) {
        ++reads_;
        std::optional<std::string> text = read_bounded_file(path->string(), max_shortcut_bytes);
        if (text && is_valid_utf8(*text)) {
            target = parse_shortcut(*text);
        }
    }
    if (!target && warn_unreadable_shortcut(shortcut)) {
        std::fprintf(stderr,
                     "audio: the shortcut %s can't be read (not in the applications or desktop "
                     "folders Studio sees): its program's sound is found by its name, \"%s\"\n",
                     shortcut.c_str(), shortcut_program_name(shortcut).c_str());
    }
    entries_.insert_or_assign(shortcut, Entry{path, modified, now, target});
    return target;
}

bool warn_unreadable_shortcut(const std::string& shortcut) {
    static std::mutex mutex;  // "warned shortcuts"
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    return warned.insert(shortcut).second;
}

std::optional<ShortcutTarget> shortcut_target(const std::string& shortcut) {
    static ShortcutCache cache;
    return cache.target(shortcut, ShortcutEnvironment::from_process(), ShortcutCache::Clock::now());
}

}  // namespace tandra::audio
