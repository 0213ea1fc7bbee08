#pragma once
// Character filters for texts that come from users and platforms (logins, ids, slugs, titles,
// tags, colour codes, zone offsets) before they go into a request, a command, a label or a
// number. Each works on the Unicode characters of its UTF-8 input, keeps their order and case,
// and cannot fail.

#include <cstddef>
#include <string>
#include <string_view>

namespace tandra::chat {

// Underscores and hyphens become spaces.
std::string separators_to_spaces(std::string_view text);
// The ASCII digits before the first character that is not one.
std::string leading_ascii_digits(std::string_view text);
// Unicode letters (Alphabetic) and numbers (category N), hyphens and underscores.
std::string keep_alnum_dash_underscore(std::string_view text);
// The first `n` ASCII letters; other characters are skipped and not counted.
std::string first_ascii_letters(std::string_view text, size_t n);
std::string keep_ascii_alnum_dash_underscore(std::string_view text);
std::string keep_ascii_alnum_dash(std::string_view text);
std::string drop_angle_brackets(std::string_view text);
// The first `n` characters (not bytes).
std::string first_chars(std::string_view text, size_t n);
// Unicode letters and numbers.
std::string keep_alnum(std::string_view text);
// Every character twice in a row: "f0a" gives "ff00aa".
std::string double_each_char(std::string_view text);
std::string keep_ascii_digits(std::string_view text);

}  // namespace tandra::chat
