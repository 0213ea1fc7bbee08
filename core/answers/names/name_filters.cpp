#include "answers/names/name_filters.h"

#include <optional>

#include "base/unicode.h"

namespace tandra {
namespace {

bool is_word_char(char32_t c) { return is_alphabetic(c) || is_number(c) || c == U'_'; }

// Walks the characters; an ill-formed byte sequence reads as U+FFFD, which no filter keeps.
template <typename Keep>
std::string filter(std::string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        keep(out, *c);
    }
    return out;
}

}  // namespace

std::string keep_ascii_alnum_dash(std::string_view text) {
    return filter(text, [](std::string& out, char32_t c) {
        if (c == U'-' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') ||
            (c >= U'a' && c <= U'z')) {
            out.push_back(static_cast<char>(c));
        }
    });
}

std::string replace_non_word_with_dash(std::string_view text) {
    return filter(text, [](std::string& out, char32_t c) {
        if (is_word_char(c)) {
            append_utf8(out, c);
        } else {
            out.push_back('-');
        }
    });
}

std::string keep_handle_chars(std::string_view text) {
    return filter(text, [](std::string& out, char32_t c) {
        if (is_word_char(c) || c == U'-' || c == U'.') {
            append_utf8(out, c);
        }
    });
}

}  // namespace tandra
