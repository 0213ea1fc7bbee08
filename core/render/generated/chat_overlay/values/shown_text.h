#pragma once
// What the overlay may show of a text a stranger chose (a display name, pronouns, a title, a card
// text): no control characters and no bidirectional embedding, override or isolate characters, so
// that nobody can start a fake row or reorder the names around theirs, and no more than a fixed
// number of characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace tandra::chat_overlay {

// Longest texts shown, in characters (Unicode scalar values).
inline constexpr size_t shown_name_limit = 64;
inline constexpr size_t shown_pronouns_limit = 32;
inline constexpr size_t shown_title_limit = 200;
inline constexpr size_t shown_card_text_limit = 200;
inline constexpr size_t shown_message_limit = 500;

// C0 and C1 controls (U+0000..U+001F, U+007F..U+009F), and U+202A..U+202E, U+2066..U+2069.
bool is_hidden_character(char32_t c);

// The text with every hidden character left out, except that the line-breaking ones (tab, line
// feed, vertical tab, form feed, carriage return, U+0085) become one space each; invalid UTF-8
// reads as U+FFFD; at most `limit` characters are kept.
std::string shown_text(std::string_view text, size_t limit);

// The first `limit` characters of the text (whole characters, never a split one).
std::string_view first_characters(std::string_view text, size_t limit);

}  // namespace tandra::chat_overlay
