#include "chat/text/text_filters.h"

#include "base/unicode.h"

namespace tandra::chat {

namespace {

bool ascii_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool ascii_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool alnum(char32_t c) {
    return is_alphabetic(c) || is_number(c);
}

// Keeps each character `keep` accepts, until `stop` says no more are wanted.
template <typename Keep>
std::string filtered(std::string_view text, Keep keep, size_t limit = std::string::npos,
                     bool stop_at_refused = false) {
    std::string out;
    size_t kept = 0;
    size_t pos = 0;
    while (kept < limit) {
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            break;
        }
        if (keep(*c)) {
            append_utf8(out, *c);
            ++kept;
        } else if (stop_at_refused) {
            break;
        }
    }
    return out;
}

}  // namespace

std::string separators_to_spaces(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c == U'_' || *c == U'-' ? U' ' : *c);
    }
    return out;
}

std::string leading_ascii_digits(std::string_view text) {
    return filtered(text, ascii_digit, std::string::npos, true);
}

std::string keep_alnum_dash_underscore(std::string_view text) {
    return filtered(text, [](char32_t c) { return alnum(c) || c == U'-' || c == U'_'; });
}

std::string first_ascii_letters(std::string_view text, size_t n) {
    return filtered(text, ascii_letter, n);
}

std::string keep_ascii_alnum_dash_underscore(std::string_view text) {
    return filtered(text, [](char32_t c) {
        return ascii_letter(c) || ascii_digit(c) || c == U'-' || c == U'_';
    });
}

std::string keep_ascii_alnum_dash(std::string_view text) {
    return filtered(text,
                    [](char32_t c) { return ascii_letter(c) || ascii_digit(c) || c == U'-'; });
}

std::string drop_angle_brackets(std::string_view text) {
    return filtered(text, [](char32_t c) { return c != U'<' && c != U'>'; });
}

std::string first_chars(std::string_view text, size_t n) {
    return filtered(
        text, [](char32_t) { return true; }, n);
}

std::string keep_alnum(std::string_view text) {
    return filtered(text, alnum);
}

std::string double_each_char(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c);
        append_utf8(out, *c);
    }
    return out;
}

std::string keep_ascii_digits(std::string_view text) {
    return filtered(text, ascii_digit);
}

}  // namespace tandra::chat
