#include "audio/application/application_match.h"

#include <array>

#include "audio/application/installed/installed_program_names.h"
#include "audio/application/name_key.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

bool blank(std::string_view text) {
    return trim_white_space(text).empty();
}

bool ends_with_exe(std::string_view text) {
    return text.size() >= 4 && equal_ignoring_ascii_case(text.substr(text.size() - 4), ".exe");
}

bool has_separator(std::string_view text) {
    return text.find_first_of("/\\") != std::string_view::npos;
}

bool looks_like_windows_path(std::string_view text) {
    return (text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':') ||
           text.starts_with("\\\\");
}

bool is_bare_exe(std::string_view text) {
    return !has_separator(text) && ends_with_exe(text);
}

// Windows paths name the same file in any letter case, not only ASCII's.
std::string slashed_lower(std::string_view text) {
    std::string out = to_lower(text);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

// The key Wine pairs are compared by: the trimmed last component without ".exe".
std::string wine_key(std::string_view text) {
    std::string_view last = trim_white_space(path_file_name(text));
    if (last.size() >= 5 && ends_with_exe(last)) {
        last.remove_suffix(4);
    }
    return name_key(last);
}

bool wine_pair_matches(const IdentityView& first, const IdentityView& second) {
    bool first_wine = is_wine_loader(first.executable);
    bool second_wine = is_wine_loader(second.executable);
    std::string first_key;
    std::string second_key;
    if (first_wine && second_wine) {
        first_key = wine_key(first.name);
        second_key = wine_key(second.name);
    } else if (first_wine) {
        if (!is_bare_exe(second.executable)) {
            return false;
        }
        first_key = wine_key(first.name);
        second_key = wine_key(second.executable);
    } else {
        if (!is_bare_exe(first.executable)) {
            return false;
        }
        first_key = wine_key(first.executable);
        second_key = wine_key(second.name);
    }
    return !first_key.empty() && first_key == second_key;
}

}  // namespace

bool is_wine_loader(std::string_view path) {
    static constexpr std::array<std::string_view, 5> loaders = {"wine", "wine64", "wine-preloader",
                                                                "wine64-preloader", "wineserver"};
    std::string lowered = ascii_lowered(path_file_name(path));
    for (std::string_view loader : loaders) {
        if (lowered == loader) {
            return true;
        }
    }
    return false;
}

bool is_steam_app_id(std::string_view text) {
    constexpr std::string_view prefix = "steam_app_";
    std::string_view trimmed = trim_white_space(text);
    if (trimmed.size() <= prefix.size() ||
        !equal_ignoring_ascii_case(trimmed.substr(0, prefix.size()), prefix)) {
        return false;
    }
    for (char c : trimmed.substr(prefix.size())) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

std::string_view path_file_name(std::string_view path) {
    size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string_view executable_stem(std::string_view path) {
    std::string_view name = path_file_name(path);
    if (name.size() > 4 && ends_with_exe(name)) {
        name.remove_suffix(4);
    }
    return name;
}

bool names_match(std::string_view first, std::string_view second) {
    const std::string key = name_key(first);
    return !key.empty() && key == name_key(second);
}

std::vector<std::string> lowercase_path_components(std::string_view path) {
    std::vector<std::string> parts;
    for (std::string_view part : path_components(path)) {
        parts.push_back(to_lower(part));
    }
    return parts;
}

IdentityView view_of(const ApplicationIdentity& identity) {
    IdentityView view{identity.executable, identity.name, std::nullopt};
    if (identity.bundle_id) {
        view.bundle_id = *identity.bundle_id;
    }
    return view;
}

IdentityView view_of(const ProcessEntry& process) {
    IdentityView view{process.path, process.name, std::nullopt};
    if (process.bundle_id) {
        view.bundle_id = *process.bundle_id;
    }
    return view;
}

bool identities_match(const IdentityView& first, const IdentityView& second) {
    if (is_wine_loader(first.executable) || is_wine_loader(second.executable)) {
        return wine_pair_matches(first, second);
    }
    if (first.bundle_id && !blank(*first.bundle_id)) {
        return second.bundle_id && !blank(*second.bundle_id) &&
               *first.bundle_id == *second.bundle_id;
    }
    if (first.executable.empty() || second.executable.empty()) {
        return false;
    }
    if (looks_like_windows_path(first.executable) || looks_like_windows_path(second.executable) ||
        is_bare_exe(first.executable) || is_bare_exe(second.executable)) {
        return slashed_lower(first.executable) == slashed_lower(second.executable);
    }
    return first.executable == second.executable;
}

bool identity_matches_process(const ApplicationIdentity& identity, const ProcessEntry& process) {
    if (blank(identity.name)) {
        return false;
    }
    if (blank(identity.executable) && (!identity.bundle_id || blank(*identity.bundle_id))) {
        return false;
    }
    if (is_wine_loader(identity.executable) || is_wine_loader(process.path) ||
        (identity.bundle_id && !blank(*identity.bundle_id)) || has_separator(identity.executable)) {
        return identities_match(view_of(identity), view_of(process));
    }
    std::string_view file_name = path_file_name(process.path);
    if (process.path.find('\\') != std::string::npos || ends_with_exe(identity.executable)) {
        return equal_ignoring_ascii_case(file_name, identity.executable);
    }
    return file_name == identity.executable;
}

}  // namespace tandra::audio
