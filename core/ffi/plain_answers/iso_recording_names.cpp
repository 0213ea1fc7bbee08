#include "ffi/plain_answers/iso_recording_names.h"

#include <optional>

#include "base/unicode.h"

namespace tandra {
namespace {

constexpr size_t longest_name_part = 120;

bool replaced(char32_t c) {
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) {
        return true;
    }
    return std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos;
}

// Bytes that are not UTF-8 become U+FFFD.
std::string lossy(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace

std::string clean_file_name_part(std::string_view name) {
    std::string kept;
    size_t pos = 0;
    for (size_t count = 0; count < longest_name_part; ++count) {
        std::optional<char32_t> c = decode_utf8_at(name, pos);
        if (!c) {
            break;
        }
        if (replaced(*c)) {
            kept.push_back('_');
        } else {
            append_utf8(kept, *c);
        }
    }
    std::string out(trim_white_space(kept));
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) {
        out.pop_back();
    }
    return out.empty() ? "Source" : out;
}

std::vector<std::filesystem::path> iso_recording_paths(const std::filesystem::path& main,
                                                       std::string_view stem,
                                                       std::set<std::string>& taken,
                                                       const std::vector<std::string>& names) {
    std::vector<std::filesystem::path> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) {
        const std::string part = clean_file_name_part(name);
        for (size_t n = 1;; ++n) {
            std::string file = std::string(stem) + " - " + part;
            if (n >= 2) {
                file += " (" + std::to_string(n) + ")";
            }
            file += ".mkv";
            std::filesystem::path candidate = main;
            candidate.replace_filename(file);
            if (taken.insert(to_lower(lossy(candidate.string()))).second) {
                paths.push_back(std::move(candidate));
                break;
            }
        }
    }
    return paths;
}

std::string recording_stem(const std::filesystem::path& main) {
    const std::string file = main.filename().string();
    const size_t dot = file.rfind('.');
    if (file == ".." || dot == std::string::npos || dot == 0) {
        return lossy(file);
    }
    return lossy(file.substr(0, dot));
}

std::set<std::string> taken_paths(const std::filesystem::path& main) {
    return {to_lower(lossy(main.string()))};
}

std::vector<std::string> paths_as_text(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> texts;
    texts.reserve(paths.size());
    for (const std::filesystem::path& path : paths) {
        texts.push_back(lossy(path.string()));
    }
    return texts;
}

}  // namespace tandra
