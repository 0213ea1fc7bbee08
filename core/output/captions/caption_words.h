#pragma once
// A caption text as words: what each word says as written, the key that compares it with the
// words of a revised text, and where the text's lines begin.

#include <string>
#include <string_view>
#include <vector>

namespace tandra::output {

struct CaptionWord {
    std::string raw;  // as written
    // Lower case, ’ read as ', without the marks around the letters and numbers; the whole
    // lowered word when it has no letter or number.
    std::string key;
    bool new_line = false;  // first word of a line, with words before it

    friend bool operator==(const CaptionWord&, const CaptionWord&) = default;
};

// Lines end at every line feed and every carriage return; a word is a longest run of characters
// other than U+0000..U+0020 and U+007F..U+009F.
std::vector<CaptionWord> caption_words(std::string_view text);

// The comparison key of one word.
std::string caption_key(std::string_view word);

// Whether the text ends a sentence: after trailing white space and any closing quotes and
// parentheses, its last character is a full stop, !, ?, an ellipsis or an ideographic or
// full-width stop, question or exclamation mark.
bool ends_sentence(std::string_view text);

}  // namespace tandra::output
