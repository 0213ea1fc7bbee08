#pragma once
// Unicode text operations on UTF-8, always with the root locale so that the user's system locale
// never changes what a name key or a comparison is.
//
// Invalid UTF-8: every function is safe on any bytes. Each maximal ill-formed subsequence (the
// longest prefix of a well-formed sequence, or else one byte) reads as one U+FFFD, the practice
// the Unicode Standard recommends; the transforming functions write U+FFFD in its place. Callers
// that must refuse invalid text check `is_valid_utf8` first.
//
// ICU takes 32-bit lengths: the ICU-backed functions (NFC and case mapping) end the process on a
// text over 2 GiB, as they do when ICU's data or memory is missing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

inline constexpr char32_t replacement_character = U'\uFFFD';

// Strict UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Reads the scalar value at byte `pos` and moves `pos` past it; an ill-formed subsequence gives
// U+FFFD and is skipped whole. Gives nothing, leaving `pos` alone, once `pos` is at the end.
//     size_t pos = 0;
//     while (std::optional<char32_t> c = decode_utf8_at(text, pos)) { ... }
std::optional<char32_t> decode_utf8_at(std::string_view text, size_t& pos);

// Appends the UTF-8 form of `c`; a surrogate or a value above U+10FFFF appends U+FFFD.
void append_utf8(std::string& out, char32_t c);

// The text with each ill-formed subsequence written as U+FFFD; well-formed text comes back as it is.
std::string with_replacement_characters(std::string_view bytes);

// Number of scalar values; each ill-formed subsequence counts as one.
size_t count_scalars(std::string_view text);

// Canonical composition (NFC).
std::string to_nfc(std::string_view text);

// Full case folding (CaseFolding.txt C + F): "Straße" gives "strasse".
std::string fold_case(std::string_view text);

// Full lower- and upper-case mappings of the root locale, with the final-sigma rule:
// "ΟΔΟΣ" lowers to "οδος" ending in U+03C2, and "ß" uppers to "SS".
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// The White_Space property: U+0009..U+000D, space, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t c);

// The text without White_Space code points at either end; a view into `text`.
std::string_view trim_white_space(std::string_view text);

// The Alphabetic derived property: letters, letter numbers such as U+2160 and the combining marks
// that spell sounds (U+0345, Indic vowel signs), but not U+0301 and other accents.
bool is_alphabetic(char32_t c);

// General category Number: decimal digits (Nd), letter numbers (Nl) and other numbers (No, as
// U+00BD one half).
bool is_number(char32_t c);

// Appends the lower-case mapping of `c` taken by itself, with no context rule: the simple mapping,
// except that U+0130 gives U+0069 U+0307, the one unconditional multi-character lower case. Capital
// sigma therefore always gives U+03C3, unlike `to_lower`, which looks at the word around it.
void append_lower_case(std::string& out, char32_t c);

}  // namespace tandra
