#include "import-obs/disk/obs_collection_file.h"

#include <system_error>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "model/collection/model_list_producers.h"

namespace tandra {
namespace {

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool slug_keeps(char c) {
    return (c >= 'a' && c <= 'z') || is_ascii_digit(c) || c == '_' || c == '-';
}

// The name and, when it ends in "-" and digits, the name without them ("a-1-2" also tries "a-1").
std::vector<std::string_view> candidates(std::string_view name) {
    std::vector<std::string_view> out{name};
    size_t digits = 0;
    while (digits < name.size() && is_ascii_digit(name[name.size() - 1 - digits])) {
        ++digits;
    }
    if (digits > 0 && digits < name.size() && name[name.size() - 1 - digits] == '-') {
        out.push_back(name.substr(0, name.size() - 1 - digits));
    }
    return out;
}

}  // namespace

std::string obs_collection_slug(std::string_view file_name) {
    const size_t dot = file_name.rfind('.');
    const std::string_view stem =
        dot == std::string_view::npos || dot == 0 ? file_name : file_name.substr(0, dot);
    const std::string lowered = to_lower(stem);
    std::string slug;
    slug.reserve(lowered.size());
    bool in_run = false;
    // Byte by byte: every byte of a character beyond ASCII falls outside the kept set, so such a
    // character joins the run it stands in.
    for (char c : lowered) {
        if (slug_keeps(c)) {
            slug += c;
            in_run = false;
        } else if (!in_run) {
            slug += '-';
            in_run = true;
        }
    }
    return slug;
}

std::optional<std::filesystem::path> find_obs_collection_file(
    std::string_view name, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> listing;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return std::nullopt;
    }
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        listing.push_back(it->path());
    }
    std::vector<std::pair<std::string, std::filesystem::path>> files;  // (slug, path)
    for (std::filesystem::path& path : json_files_in(listing)) {
        files.emplace_back(obs_collection_slug(path.filename().string()), std::move(path));
    }
    for (std::string_view candidate : candidates(name)) {
        for (const auto& [slug, path] : files) {
            if (slug == candidate) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> obs_scenes_folder(const char* appdata,
                                                       const char* xdg_config_home,
                                                       const char* home) {
    const auto given = [](const char* text) { return text != nullptr && *text != '\0'; };
    std::filesystem::path base;
    if (given(appdata)) {
        base = appdata;
    } else if (given(xdg_config_home) && std::filesystem::path(xdg_config_home).is_absolute()) {
        base = xdg_config_home;
    } else if (given(home)) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    return base / "obs-studio" / "basic" / "scenes";
}

}  // namespace tandra
