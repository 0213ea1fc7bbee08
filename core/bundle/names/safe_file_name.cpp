#include "bundle/names/safe_file_name.h"

#include <array>

#include "base/unicode.h"

namespace tandra::bundle {
namespace {

constexpr size_t longest_name = 120;
constexpr size_t cut_name = 100;
constexpr size_t longest_kept_extension = 16;

bool is_refused(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
        return true;
    }
    switch (c) {
        case U'"': case U'*': case U':': case U'<': case U'>': case U'?': case U'|':
            return true;
        default:
            return false;
    }
}

std::string_view last_part(std::string_view text) {
    while (!text.empty()) {
        const size_t cut = text.find_last_of("/\\");
        if (cut == std::string_view::npos) {
            return text;
        }
        if (cut + 1 < text.size()) {
            return text.substr(cut + 1);
        }
        text.remove_suffix(1);
    }
    return text;
}

bool is_reserved_device(std::string_view name) {
    std::string stem(name.substr(0, name.find('.')));
    for (char& c : stem) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    static constexpr std::array<std::string_view, 4> words = {"con", "prn", "aux", "nul"};
    for (std::string_view word : words) {
        if (stem == word) {
            return true;
        }
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::string shortened(const std::string& name) {
    std::string_view extension;
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot != 0) {
        extension = std::string_view(name).substr(dot + 1);
        if (extension.empty() || extension.size() > longest_kept_extension) {
            extension = {};
        }
    }
    size_t pos = 0;
    for (size_t taken = 0; taken < cut_name; ++taken) {
        const size_t before = pos;
        if (!decode_utf8_at(name, pos)) {
            break;
        }
        if (pos > cut_name) {  // this character would pass the byte bound
            pos = before;
            break;
        }
    }
    std::string out = name.substr(0, pos);
    // A cut can end the name in a dot or a space, which Windows would refuse.
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) {
        out.pop_back();
    }
    if (out.empty()) {
        out = "file";
    }
    if (!extension.empty()) {
        out += '.';
        out += extension;
    }
    return out;
}

}  // namespace

void append_safe_name_characters(std::string_view text, std::string& out) {
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_refused(*c)) {
            out += '_';
        } else {
            append_utf8(out, *c);
        }
    }
}

std::string safe_file_name(std::string_view text) {
    const std::string_view part = last_part(text);
    if (part.empty()) {
        return "file";
    }
    std::string name;
    append_safe_name_characters(part, name);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.pop_back();
    }
    if (name.empty()) {
        return "file";
    }
    if (name.size() > longest_name) {
        name = shortened(name);
    }
    // On the name the other rules leave: a cut can end on "nul" followed by only spaces, which
    // lose their place.
    if (is_reserved_device(name)) {
        name.insert(name.begin(), '_');
        // The mark can take a name of the longest length past it: the length rule holds for the
        // marked name too, and its cut keeps the mark in front.
        if (name.size() > longest_name) {
            name = shortened(name);
        }
    }
    return name;
}

}  // namespace tandra::bundle
