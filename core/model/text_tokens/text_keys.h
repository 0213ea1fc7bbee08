#pragma once
// Small text keys shared by the model code: loose matching, lower-case composed text and text
// that can stand in a file name. Each returns a new text and never fails.

#include <string>
#include <string_view>

namespace tandra {

// Only the alphabetic and numeric characters, each lower-cased by itself; everything else
// (spaces, punctuation, symbols, controls, non-alphabetic combining marks) is dropped. Not
// normalised, so a decomposed "e" + U+0301 keeps only the "e". Texts match loosely when their
// keys are equal; callers let an empty key match nothing.
std::string loose_match_key(std::string_view text);

// NFC, then each character lower-cased by itself (capital sigma always gives U+03C3); not
// normalised again.
std::string lowercase_composed_text(std::string_view text);

// Each control character (U+0000..U+001F, U+007F..U+009F) and each of " * / : < > ? \ | becomes
// one "_"; the result has as many characters as the text. Dots, spaces, reserved device names and
// the length are left to the caller.
std::string file_name_safe_text(std::string_view text);

}  // namespace tandra
