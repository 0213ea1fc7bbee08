#pragma once
// The text tests of a dynamic source's rules: whether the stream's category is the one a rule
// names, and whether a phrase stands in the stream's title.

#include <string>
#include <string_view>

namespace tandra {

// The letters and digits of the text, lower-cased: "Just Chatting", "just-chatting" and
// "JUSTCHATTING" share the key "justchatting".
std::string category_key(std::string_view text);

// An empty category never matches; otherwise the slug byte for byte, else equal non-empty keys
// of the category and the name, or of the category and the slug.
bool category_matches(std::string_view category, std::string_view slug, std::string_view name);

// A title or phrase as the title test compares it: each character lower-cased, every run of
// white space one space, none at either end. Positions count characters.
std::u32string title_text_key(std::string_view text);

// Whether `a` and `b` would belong to one word, so that a phrase may not begin or end between
// them. Characters of scripts written without spaces between words form no word with anything.
bool same_word(char32_t a, char32_t b);

// Whether `phrase` stands in `title` at `at` (the caller keeps it within the title): equal
// characters there and, unless `anywhere`, no word running on past either end of the phrase.
bool title_match_at(std::u32string_view title, std::u32string_view phrase, size_t at,
                    bool anywhere);

// Whether the phrase stands somewhere in the title, both normalised by title_text_key. An empty
// phrase never matches.
bool title_phrase_matches(std::string_view title, std::string_view phrase, bool anywhere);

}  // namespace tandra
