#include "gallery/stylesheet_colors.h"

#include <array>

namespace tandra {
namespace {

constexpr std::array<std::string_view, 10> colour_functions = {
    "rgb(", "rgba(", "hsl(", "hsla(", "hwb(", "lab(", "lch(", "oklab(", "oklch(", "color(",
};

constexpr std::array<std::string_view, 24> colour_names = {
    "red",    "blue",   "pink",   "gray",   "grey",   "navy",   "teal",   "lime",
    "aqua",   "gold",   "cyan",   "black",  "white",  "green",  "olive",  "brown",
    "yellow", "orange", "purple", "silver", "maroon", "indigo", "violet", "fuchsia",
};

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The line's code text: block comments taken out, `in_comment` carried to the next line.
std::string code_text(std::string_view line, bool& in_comment) {
    std::string code;
    size_t at = 0;
    while (at < line.size()) {
        if (in_comment) {
            const size_t close = line.find("*/", at);
            if (close == std::string_view::npos) {
                return code;
            }
            in_comment = false;
            at = close + 2;
        } else {
            const size_t open = line.find("/*", at);
            if (open == std::string_view::npos) {
                code.append(line.substr(at));
                return code;
            }
            code.append(line.substr(at, open - at));
            in_comment = true;
            at = open + 2;
        }
    }
    return code;
}

std::string without_addresses(std::string value) {
    for (size_t at = value.find("url("); at != std::string::npos; at = value.find("url(")) {
        const size_t close = value.find(')', at);
        value.erase(at, close == std::string::npos ? std::string::npos : close - at + 1);
    }
    return value;
}

void scan_value(const std::string& value, std::vector<std::string>& colours) {
    for (size_t at = value.find('#'); at != std::string::npos; at = value.find('#', at)) {
        size_t end = at + 1;
        while (end < value.size() && is_hex_digit(value[end])) {
            ++end;
        }
        const size_t run = end - at - 1;
        if (run == 3 || run == 4 || run == 6 || run == 8) {
            colours.push_back(value.substr(at, end - at));
        }
        at = end;
    }
    for (const std::string_view function : colour_functions) {
        for (size_t at = value.find(function); at != std::string::npos;
             at = value.find(function, at + function.size())) {
            if (at > 0 && (value[at - 1] == '-' || is_letter_or_digit(value[at - 1]))) {
                continue;
            }
            const size_t close = value.find(')', at + function.size());
            colours.push_back(
                value.substr(at, close == std::string::npos ? std::string::npos : close - at + 1));
        }
    }
    for (size_t at = 0; at < value.size();) {
        if (!(value[at] == '-' || is_letter_or_digit(value[at]))) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < value.size() && (value[end] == '-' || is_letter_or_digit(value[end]))) {
            ++end;
        }
        const std::string_view word = std::string_view(value).substr(at, end - at);
        for (const std::string_view name : colour_names) {
            if (word == name) {
                colours.emplace_back(word);
                break;
            }
        }
        at = end;
    }
}

}  // namespace

std::vector<std::string> scan_stylesheet_colors(std::string_view path, std::string_view text) {
    std::vector<std::string> findings;
    bool in_comment = false;
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t feed = text.find('\n', start);
        std::string_view line = text.substr(
            start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        start = feed == std::string_view::npos ? text.size() : feed + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        ++number;
        const std::string code = code_text(line, in_comment);
        const size_t colon = code.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string value = without_addresses(code.substr(colon + 1));
        for (char& c : value) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        std::vector<std::string> colours;
        scan_value(value, colours);
        for (const std::string& colour : colours) {
            findings.push_back(std::string(path) + ":" + std::to_string(number) + ": " + colour);
        }
    }
    return findings;
}

}  // namespace tandra
