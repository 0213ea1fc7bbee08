#include "output/captions/caption_words.h"

#include <optional>

#include "base/unicode.h"

namespace tandra::output {
namespace {

bool separates_words(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool letter_or_number(char32_t c) {
    return is_alphabetic(c) || is_number(c);
}

std::u32string scalars(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        out.push_back(*c);
    }
    return out;
}

std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        append_utf8(out, c);
    }
    return out;
}

}  // namespace

std::string caption_key(std::string_view word) {
    std::u32string lowered = scalars(to_lower(word));
    for (char32_t& c : lowered) {
        if (c == U'\u2019') {
            c = U'\'';
        }
    }
    size_t begin = 0;
    size_t end = lowered.size();
    while (begin < end && !letter_or_number(lowered[begin])) {
        ++begin;
    }
    while (end > begin && !letter_or_number(lowered[end - 1])) {
        --end;
    }
    if (begin == end) {
        return utf8(lowered);
    }
    return utf8(std::u32string_view(lowered).substr(begin, end - begin));
}

std::vector<CaptionWord> caption_words(std::string_view text) {
    std::vector<CaptionWord> words;
    bool line_start = true;
    std::string word;
    auto finish_word = [&] {
        if (word.empty()) {
            return;
        }
        CaptionWord next;
        next.key = caption_key(word);
        next.new_line = line_start && !words.empty();
        next.raw = std::move(word);
        word.clear();
        words.push_back(std::move(next));
        line_start = false;
    };
    size_t pos = 0;
    while (true) {
        const size_t at = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            break;
        }
        if (separates_words(*c)) {
            finish_word();
            if (*c == U'\n' || *c == U'\r') {
                line_start = true;
            }
            continue;
        }
        word.append(text.substr(at, pos - at));
    }
    finish_word();
    return words;
}

bool ends_sentence(std::string_view text) {
    std::u32string chars = scalars(text);
    while (!chars.empty() && is_white_space(chars.back())) {
        chars.pop_back();
    }
    auto closing = [](char32_t c) {
        return c == U'"' || c == U'\'' || c == U')' || c == U'\u00BB' || c == U'\u2019' ||
               c == U'\u201D';
    };
    while (!chars.empty() && closing(chars.back())) {
        chars.pop_back();
    }
    if (chars.empty()) {
        return false;
    }
    switch (chars.back()) {
        case U'.':
        case U'!':
        case U'?':
        case U'\u2026':
        case U'\uFF1F':
        case U'\uFF01':
        case U'\u3002':
            return true;
        default:
            return false;
    }
}

}  // namespace tandra::output
