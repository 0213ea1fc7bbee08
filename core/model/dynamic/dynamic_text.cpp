#include "model/dynamic/dynamic_text.h"

#include <unicode/uchar.h>

#include "base/unicode.h"
#include "model/text_tokens/text_keys.h"

namespace tandra {
namespace {

bool is_ascii_alnum(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool is_combining_mark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

bool is_word_character(char32_t c) {
    if (c < 0x80) {
        return is_ascii_alnum(c);
    }
    return is_alphabetic(c) || is_number(c) || is_combining_mark(c);
}

// Thai, Lao, Myanmar, Khmer, kana and the CJK ideographs.
bool is_unspaced_script(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0x1780 && c <= 0x17FF) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF66 && c <= 0xFF9F) || (c >= 0x20000 && c <= 0x3134F);
}

}  // namespace

std::string category_key(std::string_view text) {
    // Lower-casing one character at a time gives its full lower case (U+0130 included).
    return loose_match_key(text);
}

bool category_matches(std::string_view category, std::string_view slug, std::string_view name) {
    if (category.empty()) {
        return false;
    }
    if (category == slug) {
        return true;
    }
    const std::string key = category_key(category);
    if (key.empty()) {
        return false;
    }
    return key == category_key(name) || key == category_key(slug);
}

std::u32string title_text_key(std::string_view text) {
    std::u32string out;
    bool space_pending = false;
    std::string lower;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_white_space(*c)) {
            space_pending = !out.empty();
            continue;
        }
        if (space_pending) {
            out.push_back(U' ');
            space_pending = false;
        }
        lower.clear();
        append_lower_case(lower, *c);
        size_t lower_pos = 0;
        while (std::optional<char32_t> l = decode_utf8_at(lower, lower_pos)) {
            out.push_back(*l);
        }
    }
    return out;
}

bool same_word(char32_t a, char32_t b) {
    if (!is_word_character(a) || !is_word_character(b)) {
        return false;
    }
    return !is_unspaced_script(a) && !is_unspaced_script(b);
}

bool title_match_at(std::u32string_view title, std::u32string_view phrase, size_t at,
                    bool anywhere) {
    if (phrase.empty() || at > title.size() || title.size() - at < phrase.size() ||
        title.substr(at, phrase.size()) != phrase) {
        return false;
    }
    if (anywhere) {
        return true;
    }
    if (at > 0 && same_word(title[at - 1], phrase.front())) {
        return false;
    }
    const size_t end = at + phrase.size();
    return end == title.size() || !same_word(phrase.back(), title[end]);
}

bool title_phrase_matches(std::string_view title, std::string_view phrase, bool anywhere) {
    const std::u32string p = title_text_key(phrase);
    const std::u32string t = title_text_key(title);
    if (p.empty() || t.size() < p.size()) {
        return false;
    }
    for (size_t i = 0; i + p.size() <= t.size(); ++i) {
        if (title_match_at(t, p, i, anywhere)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
