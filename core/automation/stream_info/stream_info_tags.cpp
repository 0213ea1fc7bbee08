#include "automation/stream_info/stream_info_tags.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra {
namespace {

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

bool has_tag(const std::vector<std::string>& kept, const std::string& tag,
             std::string (*fold)(std::string_view)) {
    const std::string folded = fold(tag);
    return std::any_of(kept.begin(), kept.end(),
                       [&](const std::string& other) { return fold(other) == folded; });
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

std::string unicode_fold(std::string_view text) {
    return fold_case(text);
}

}  // namespace

CleanedTags clean_twitch_tags(const std::vector<std::string>& tags) {
    CleanedTags cleaned;
    for (const std::string& typed : tags) {
        const std::string tag(trim_white_space(typed));
        if (tag.empty()) {
            continue;
        }
        std::string kept;
        size_t pos = 0;
        while (const std::optional<char32_t> c = decode_utf8_at(tag, pos)) {
            if (is_alphabetic(*c) || is_number(*c)) {
                append_utf8(kept, *c);
            }
        }
        if (kept.empty()) {
            cleaned.notes.push_back("Twitch takes letters and numbers only: " + in_quotes(tag) + " left out");
            continue;
        }
        if (count_scalars(kept) > 25) {
            cleaned.notes.push_back("Twitch takes 25 characters at most: " + in_quotes(tag) + " left out");
            continue;
        }
        if (has_tag(cleaned.tags, kept, unicode_fold)) {
            continue;
        }
        if (cleaned.tags.size() == 10) {
            cleaned.notes.push_back("Twitch takes 10 tags at most: " + in_quotes(tag) + " left out");
            continue;
        }
        if (kept != tag) {
            cleaned.notes.push_back(in_quotes(tag) + " sent to Twitch as " + in_quotes(kept));
        }
        cleaned.tags.push_back(std::move(kept));
    }
    return cleaned;
}

CleanedTags clean_kick_tags(const std::vector<std::string>& tags) {
    CleanedTags cleaned;
    for (const std::string& typed : tags) {
        std::string tag(trim_white_space(typed));
        if (tag.empty() || has_tag(cleaned.tags, tag, ascii_lower)) {
            continue;
        }
        if (cleaned.tags.size() == 10) {
            cleaned.notes.push_back("Kick takes 10 tags at most: " + in_quotes(tag) + " left out");
            continue;
        }
        cleaned.tags.push_back(std::move(tag));
    }
    return cleaned;
}

CleanedTags clean_youtube_tags(const std::vector<std::string>& tags) {
    CleanedTags cleaned;
    size_t total = 0;
    for (const std::string& typed : tags) {
        std::string tag(trim_white_space(typed));
        if (tag.empty()) {
            continue;
        }
        const size_t length = count_scalars(tag) + (tag.find(' ') != std::string::npos ? 2 : 0) +
                              (cleaned.tags.empty() ? 0 : 1);
        if (total + length > 500) {
            cleaned.notes.push_back("YouTube takes 500 characters of tags in all: " + in_quotes(tag) +
                                    " left out");
            continue;
        }
        total += length;
        cleaned.tags.push_back(std::move(tag));
    }
    return cleaned;
}

}  // namespace tandra
