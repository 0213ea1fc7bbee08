#include "output/recording_names/source_recording_paths.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "base/unicode.h"

namespace tandra {
namespace {

// Per-name characters kept before cleaning, counted in characters (not bytes).
constexpr size_t max_name_characters = 120;

// What a main stem keeps at the least when the source's name alone fills the file name, so the
// file still tells which recording it belongs to.
constexpr size_t min_stem_bytes = 64;

constexpr std::string_view name_separator = " - ";

// Any bytes as text: each ill-formed sequence becomes U+FFFD.
std::string lossy_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

bool is_plain_component(const std::filesystem::path& name) {
    return !name.empty() && name != "..";
}

std::string main_stem(const std::filesystem::path& main) {
    const std::filesystem::path name = main.filename();
    if (!is_plain_component(name)) {
        return "";
    }
    const std::string text = name.string();
    const size_t dot = text.rfind('.');
    return lossy_text(dot == std::string::npos || dot == 0 ? text : text.substr(0, dot));
}

bool is_control(char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); }

bool is_reserved(char32_t c) {
    return c == '<' || c == '>' || c == ':' || c == '"' || c == '/' || c == '\\' || c == '|' ||
           c == '?' || c == '*';
}

std::string cleaned_name(std::string_view name) {
    std::string out;
    size_t pos = 0;
    for (size_t count = 0; count < max_name_characters; ++count) {
        const std::optional<char32_t> c = decode_utf8_at(name, pos);
        if (!c) {
            break;
        }
        if (is_control(*c) || is_reserved(*c)) {
            out += '_';
        } else {
            append_utf8(out, *c);
        }
    }
    std::string trimmed(trim_white_space(out));
    while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' ')) {
        trimmed.pop_back();
    }
    return trimmed.empty() ? "Source" : trimmed;
}

// The longest start of `text` within `limit` bytes that ends on a character boundary.
std::string_view cut_to_bytes(std::string_view text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = 0;
    size_t pos = 0;
    while (decode_utf8_at(text, pos) && pos <= limit) {
        end = pos;
    }
    return text.substr(0, end);
}

// The text without the White_Space (and, for a name, the dots) that a cut leaves at its end.
std::string_view trimmed_end(std::string_view text, bool dots) {
    size_t end = 0;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (!is_white_space(*c) && !(dots && *c == '.')) {
            end = pos;
        }
    }
    return text.substr(0, end);
}

// "stem - name" within `limit` bytes: the stem gives way first, down to min_stem_bytes, so the
// source's name survives; only a name too long for the rest is cut too. A cut never leaves a
// blank before the separator or the suffix.
std::string joined_within(std::string_view stem, std::string_view name, size_t limit) {
    if (stem.size() + name_separator.size() + name.size() <= limit) {
        return std::string(stem) + std::string(name_separator) + std::string(name);
    }
    const size_t room = limit - name_separator.size();
    const size_t stem_room = std::max(name.size() < room ? room - name.size() : 0, min_stem_bytes);
    std::string_view kept_stem = stem;
    if (stem.size() > stem_room) {
        kept_stem = trimmed_end(cut_to_bytes(stem, stem_room), false);
    }
    std::string_view kept_name = name;
    if (kept_stem.size() + name.size() > room) {
        kept_name = trimmed_end(cut_to_bytes(name, room - kept_stem.size()), true);
    }
    return std::string(kept_stem) + std::string(name_separator) + std::string(kept_name);
}

std::filesystem::path candidate_path(const std::filesystem::path& main, const std::string& file) {
    if (is_plain_component(main.filename())) {
        std::filesystem::path out = main;
        out.replace_filename(file);
        return out;
    }
    return main / file;
}

}  // namespace

bool path_exists_on_disk(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    // A path that cannot be looked at (no permission on a folder) is not offered either.
    if (error && error != std::errc::no_such_file_or_directory) {
        return true;
    }
    return std::filesystem::exists(status);
}

std::vector<std::filesystem::path> source_recording_paths(
    const std::filesystem::path& main_recording, std::span<const std::string> source_names,
    const std::function<bool(const std::filesystem::path&)>& exists) {
    const std::string stem = main_stem(main_recording);
    std::set<std::string> taken{to_lower(lossy_text(main_recording.string()))};
    std::vector<std::filesystem::path> paths;
    paths.reserve(source_names.size());
    for (const std::string& source_name : source_names) {
        // The stem and then the name give way to the suffix and the extension, so the number
        // that tells colliding names apart always survives the cut.
        const std::string name = cleaned_name(source_name);
        for (uint64_t attempt = 1;; ++attempt) {
            const std::string tail =
                (attempt == 1 ? std::string() : " (" + std::to_string(attempt) + ")") + ".mkv";
            const std::string file =
                joined_within(stem, name, max_file_name_bytes - tail.size()) + tail;
            std::filesystem::path candidate = candidate_path(main_recording, file);
            std::string key = to_lower(lossy_text(candidate.string()));
            if (!taken.contains(key) && !exists(candidate)) {
                taken.insert(std::move(key));
                paths.push_back(std::move(candidate));
                break;
            }
        }
    }
    return paths;
}

}  // namespace tandra
