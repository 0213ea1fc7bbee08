#include "audio/application/installed/installed_program_names.h"

#include <algorithm>
#include <optional>

#include "audio/application/application_match.h"
#include "audio/application/name_key.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

std::vector<std::string_view> path_components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> name_word_keys(const std::vector<std::string_view>& words) {
    std::vector<std::string> keys;
    for (std::string_view word : words) {
        std::string key = name_key(word);
        if (key.size() > 2) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

const std::string* library_path_of(const KeyValueNode& node) {
    if (const auto* text = std::get_if<std::string>(&node.value)) {
        return text;
    }
    for (const KeyValueNode& child : std::get<std::vector<KeyValueNode>>(node.value)) {
        if (ascii_lowered(child.key) == "path") {
            return std::get_if<std::string>(&child.value);
        }
    }
    return nullptr;
}

std::vector<SteamLibraryFolder> steam_library_folders(const std::vector<KeyValueNode>& children) {
    std::vector<SteamLibraryFolder> folders;
    for (const KeyValueNode& child : children) {
        if (!std::ranges::all_of(child.key, is_ascii_digit)) {
            continue;
        }
        if (const std::string* path = library_path_of(child)) {
            folders.push_back(SteamLibraryFolder{*path, true});
        }
    }
    return folders;
}

namespace {

size_t character_count(std::string_view text) {
    size_t count = 0;
    size_t pos = 0;
    while (decode_utf8_at(text, pos)) {
        ++count;
    }
    return count;
}

// The maximal runs of letters and numbers of `text`.
std::vector<std::string_view> title_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::optional<size_t> start;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        const bool inside = c && (is_alphabetic(*c) || is_number(*c));
        if (inside && !start) {
            start = at;
        } else if (!inside && start) {
            words.push_back(text.substr(*start, at - *start));
            start.reset();
        }
    }
    if (start) {
        words.push_back(text.substr(*start));
    }
    return words;
}

}  // namespace

bool title_matches_executable(std::string_view title, std::string_view executable) {
    const std::string t = name_key(title);
    const std::string e = name_key(executable_stem(executable));
    if (t.empty() || e.empty()) {
        return false;
    }
    if (t.find(e) != std::string::npos || e.find(t) != std::string::npos) {
        return true;
    }
    for (std::string_view word : title_words(title)) {
        const std::string w = name_key(word);
        if (character_count(w) >= 4 && e.find(w) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::audio
