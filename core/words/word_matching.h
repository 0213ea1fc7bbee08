#pragma once
// How well the text read from the screen fits the words a detector asks for: a comparable form
// of texts, their edit distance and the score of the three matching modes, with the check that
// a regular-expression pattern can be used at all. Pure functions, any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/values/persisted_enums.h"

namespace tandra::words {

// The compiled-size limit of a words pattern.
inline constexpr size_t words_pattern_size_limit = 10485760;

// Runs of letters and digits, lower-cased, joined by single spaces: "  SELECT-Car!\nVictory "
// gives "select car victory".
std::string normalize_words(std::string_view text);
// The Levenshtein distance, counted in characters.
size_t edit_distance(std::u32string_view a, std::u32string_view b);
// 0 to 1. "regex" matches the text as read (case ignored); the others compare normalised texts,
// "contains" scoring a near miss inside a longer text close to 1.
float score_words(std::string_view pattern, WordsMode mode, std::string_view text);
// None when the pattern builds as a case-insensitive regular expression, else why not.
std::optional<std::string> check_words_pattern(std::string_view pattern);

}  // namespace tandra::words
