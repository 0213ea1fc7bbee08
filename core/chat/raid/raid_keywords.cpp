#include "chat/raid/raid_keywords.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

constexpr std::array<std::string_view, 67> stop_words = {
    "a",         "an",   "the",         "and",       "or",     "but",    "of",      "to",
    "in",        "on",   "at",          "for",       "with",   "by",     "from",    "is",
    "are",       "be",   "it",          "its",       "this",   "that",   "my",      "me",
    "i",         "we",   "you",         "your",      "our",    "us",     "im",      "lets",
    "let",       "s",    "come",        "hang",      "out",    "chill",  "chat",    "stream",
    "streaming", "live", "today",       "tonight",   "day",    "night",  "playing", "play",
    "now",       "new",  "multistream", "simulcast", "twitch", "orbisk", "kick",    "youtube",
    "yt",        "ttv",  "discord",     "socials",   "sub",    "subs",   "follow",  "drops",
    "w",         "ft",   "vs"};

bool word_character(char32_t c) {
    if (c < 0x80) {
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    return is_alphabetic(c) || is_number(c);
}

void keep_piece(std::vector<std::string>& words, std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    std::string word = to_lower(piece);
    if (count_scalars(word) == 1 && !(word.size() == 1 && word[0] >= '0' && word[0] <= '9')) {
        return;
    }
    if (std::ranges::find(stop_words, word) != stop_words.end()) {
        return;
    }
    words.push_back(std::move(word));
}

}  // namespace

std::vector<std::string> keywords_of(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    size_t pos = 0;
    while (true) {
        const size_t at = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            keep_piece(words, text.substr(start));
            return words;
        }
        if (!word_character(*c)) {
            keep_piece(words, text.substr(start, at - start));
            start = pos;
        }
    }
}

}  // namespace tandra::chat
