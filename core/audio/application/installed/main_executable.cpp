#include "audio/application/installed/main_executable.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <span>
#include <system_error>

#include "audio/application/name_key.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace fs = std::filesystem;

namespace {

bool contains_any(std::string_view text, std::span<const std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) {
        return text.find(part) != std::string_view::npos;
    });
}

std::string_view last_component(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

bool ends_with_exe(std::string_view text) {
    return text.size() > 4 && ascii_lowered(text.substr(text.size() - 4)) == ".exe";
}

std::string_view without_exe(std::string_view text) {
    return ends_with_exe(text) ? text.substr(0, text.size() - 4) : text;
}

std::string backslashed_lower(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '/', '\\');
    return to_lower(out);
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::size_t stop = end == std::string_view::npos ? path.size() : end;
        if (stop > start) {
            out.push_back(path.substr(start, stop - start));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

constexpr std::array<std::string_view, 21> non_application_parts = {
    "redistributable", "runtime",         "driver",     " sdk",    "update for",
    "hotfix",          "security update", "visual c++", " .net",   "directx",
    "webview2",        "uninstall",       "help",       "readme",  "documentation",
    "release notes",   "website",         "manual",     "license", "support center",
    "repair"};

constexpr std::array<std::string_view, 40> auxiliary_parts = {
    "unins",       "uninst",         "crashhandler",  "crashreport", "crashpad",
    "crashsender", "crash_reporter", "errorreport",   "bugreport",   "redist",
    "vcredist",    "vc_redist",      "dxsetup",       "dxwebsetup",  "dotnet",
    "prereq",      "easyanticheat",  "beservice",     "battleye",    "setup",
    "install",     "updat",          "cleanup",       "touchup",     "helper",
    "cefsharp",    "webhelper",      "oalinst",       "physx",       "gamelaunchhelper",
    "quicksfv",    "dowser",         "errorreporter", "diagnostic",  "benchmark",
    "config",      "settings",       "vulkan",        "directx",     "dxdiag"};

constexpr std::array<std::string_view, 7> excluded_folders = {
    "tools", "redist", "engine", "support", "__installer", "_commonredist", "redistributables"};

// Component by component, each byte by byte.
bool path_before(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> x = components(a);
    const std::vector<std::string_view> y = components(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

}  // namespace

bool is_non_application_name(std::string_view name) {
    const std::string lower = to_lower(name);
    const std::string_view trimmed = trim_white_space(lower);
    if (trimmed.empty() || trimmed.starts_with(".net")) {
        return true;
    }
    return contains_any(lower, non_application_parts);
}

bool is_auxiliary_executable(std::string_view path) {
    const std::string lower = to_lower(without_exe(last_component(path)));
    return contains_any(lower, auxiliary_parts) || lower == "eac_launcher" ||
           lower == "start_protected_game";
}

bool is_windows_folder_path(std::string_view path) {
    const std::string text = backslashed_lower(path);
    if (text.size() < 11 || (static_cast<unsigned char>(text[1]) & 0xC0) == 0x80) {
        return false;
    }
    return std::string_view(text).substr(1, 10) == ":\\windows\\";
}

bool is_installer_cache_path(std::string_view path) {
    const std::string text = backslashed_lower(path);
    constexpr std::array<std::string_view, 3> caches = {
        "\\package cache\\", "\\installer\\", "\\installshield installation information\\"};
    return contains_any(text, caches);
}

bool outside_excluded_folders(std::string_view relative_path) {
    for (std::string_view component : components(relative_path)) {
        const std::string lower = to_lower(component);
        if (std::find(excluded_folders.begin(), excluded_folders.end(), lower) !=
            excluded_folders.end()) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> normalized_hints(const std::vector<std::string>& hints) {
    std::vector<std::string> out;
    for (const std::string& hint : hints) {
        std::string key = name_key(hint);
        if (key.size() >= 3) {
            out.push_back(std::move(key));
        }
    }
    return out;
}

int64_t score_executable(const std::vector<std::string>& hints, const WalkedFile& file) {
    const std::string_view stem = without_exe(last_component(file.relative_path));
    const std::string key = name_key(stem);
    const std::string lower = to_lower(stem);
    int64_t score = lower.ends_with("-shipping") ? 100 : 0;
    if (!hints.empty()) {
        if (std::find(hints.begin(), hints.end(), key) != hints.end()) {
            score += 60;
        } else if (key.size() >= 3 &&
                   std::any_of(hints.begin(), hints.end(), [&](const std::string& hint) {
                       return hint.find(key) != std::string::npos ||
                              key.find(hint) != std::string::npos;
                   })) {
            score += 30;
        }
    }
    if (lower.find("launcher") != std::string::npos) {
        score -= 40;
    }
    score -= 5 * static_cast<int64_t>(components(file.relative_path).size());
    score += static_cast<int64_t>(std::min<uint64_t>(file.size / 10'000'000, 20));
    return score;
}

bool is_program_file(const fs::path& path, std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    const bool has_extension = dot != std::string_view::npos && dot != 0;
    if (has_extension) {
        return ascii_lowered(name.substr(dot + 1)) == "exe";
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

std::optional<fs::path> find_main_executable(const fs::path& folder,
                                             const std::vector<std::string>& hints, int max_depth) {
    std::vector<WalkedFile> files;
    std::vector<std::pair<fs::path, int>> stack = {{fs::path(), 0}};
    bool full = false;
    while (!stack.empty() && !full) {
        const auto [relative, depth] = stack.back();
        stack.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder / relative, fs::directory_options::skip_permission_denied,
                                  error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            if (files.size() >= max_walked_files) {
                full = true;
                break;
            }
            const fs::directory_entry& entry = *it;
            std::error_code status_error;
            const fs::file_status status = entry.symlink_status(status_error);
            if (status_error || fs::is_symlink(status)) {
                continue;
            }
            const fs::path below = relative / entry.path().filename();
            if (fs::is_regular_file(status)) {
                std::error_code size_error;
                const uintmax_t size = entry.file_size(size_error);
                files.push_back({below.generic_string(), size_error ? 0 : size});
            } else if (fs::is_directory(status) && depth + 1 < max_depth) {
                stack.emplace_back(below, depth + 1);
            }
        }
    }
    const std::vector<std::string> keys = normalized_hints(hints);
    const WalkedFile* best = nullptr;
    int64_t best_score = 0;
    for (const WalkedFile& file : files) {
        const std::string_view name = last_component(file.relative_path);
        if (!is_program_file(folder / file.relative_path, name) ||
            is_auxiliary_executable(file.relative_path) ||
            !outside_excluded_folders(file.relative_path)) {
            continue;
        }
        const int64_t score = score_executable(keys, file);
        if (!best || score > best_score ||
            (score == best_score && path_before(file.relative_path, best->relative_path))) {
            best = &file;
            best_score = score;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return folder / best->relative_path;
}

}  // namespace tandra::audio
