#include "audio/application/launcher/program_names.h"

#include "base/unicode.h"

namespace tandra::audio {

namespace {

std::string_view base_name(std::string_view text) {
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

bool ends_with_ascii_case(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view faugus_prefix = "io.github.Faugus.faugus-launcher.";

}  // namespace

std::string application_display_name(std::string_view name) {
    return std::string(trim_white_space(base_name(trim_white_space(name))));
}

std::string application_key(std::string_view name) {
    std::string key = to_lower(application_display_name(name));
    if (key.size() > 3 && key.ends_with(".exe")) {
        key.resize(key.size() - 4);
    }
    return key;
}

bool is_desktop_id(std::string_view text) {
    text = trim_white_space(text);
    return text.size() > 8 && ends_with_ascii_case(text, ".desktop");
}

std::string shortcut_program_name(std::string_view shortcut) {
    std::string_view name = trim_white_space(base_name(trim_white_space(shortcut)));
    if (is_desktop_id(name)) {
        name.remove_suffix(8);
    }
    if (name.size() >= faugus_prefix.size() && name.starts_with(faugus_prefix)) {
        name.remove_prefix(faugus_prefix.size());
    }
    return std::string(name);
}

bool same_program(std::string_view a, std::string_view b) {
    const std::string key = application_key(a);
    return !key.empty() && key == application_key(b);
}

}  // namespace tandra::audio
